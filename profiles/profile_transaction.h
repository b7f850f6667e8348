#pragma once
// The writes of one profile save as one change of the registry: while a ProfileTransaction
// lives, the profiles are written below a registry transaction's view of the current user's
// hive, and the new profile takes the old one's place only at the commit. A save that fails or
// dies part-way thus leaves the old profile whole.
#include "platform/registry.h"

#include <string>

namespace olvek {

// The root key that profiles are read and written below: HKEY_CURRENT_USER, or the view of it
// of the transaction that lives.
platform::HKEY ProfileRoot();

class cRegistry;
// Writes the text through the registry object, whose ClassKey is ProfileRoot(). A failure raises
// the object's error with a description that names the text being written and the current
// user's hive as the root (the object itself would name its previous value).
void WriteProfileValue(cRegistry &registry, const std::string &text);

class ProfileTransaction {
public:
    ProfileTransaction();
    ProfileTransaction(const ProfileTransaction &) = delete;
    ProfileTransaction &operator=(const ProfileTransaction &) = delete;
    // Drops what was not committed.
    ~ProfileTransaction();
    // Raises the registry's write error when the hive cannot take the changes; they are dropped.
    void commit();

private:
    platform::HANDLE transaction_;
    platform::HKEY root_ = 0;
    platform::HKEY outer_;
};

} // namespace olvek
