/*
 * Holds the root key that profile code reads and writes below. It swaps that root for a transacted
 * view of the current user's hive while a ProfileTransaction lives, and puts the previous root
 * back when the transaction dies. WriteProfileValue rewrites the registry object's error
 * description so that it names the text being written.
 */
#include "profiles/profile_transaction.h"

#include "korven/host_error.h"
#include "shell/registry.h"

namespace olvek {

namespace {

// This is the outer root; a live transaction replaces it, and the transaction's destructor
// restores it.
platform::HKEY gProfileRoot = platform::HKEY_CURRENT_USER;

} // namespace

platform::HKEY ProfileRoot() {
    return gProfileRoot;
}

void WriteProfileValue(cRegistry &registry, const std::string &text) {
    try {
        registry.setValue(text);
    } catch (const korven::HostError &e) {
        // Errors other than the registry's two codes pass through unchanged.
        if (e.number() != kErrRegistry && e.number() != kErrRegistryWrite)
            throw;
        korven::raiseError(e.number(), e.source(),
                           "Failed to set registry value Key: '" +
                               std::to_string(platform::HKEY_CURRENT_USER) + "',Section: '" +
                               registry.SectionKey() + "',Key: '" + registry.ValueKey() +
                               "' to value: '" + text + "'");
    }
}

ProfileTransaction::ProfileTransaction()
    : transaction_(platform::CreateTransaction()), outer_(gProfileRoot) {
    if (platform::RegOpenKeyTransactedA(platform::HKEY_CURRENT_USER, "", 0,
                                        platform::KEY_ALL_ACCESS, &root_,
                                        transaction_) != platform::ERROR_SUCCESS) {
        // The transaction handle is closed before raising, because a constructor that throws runs
        // no destructor.
        platform::CloseHandle(transaction_);
        korven::raiseError(kErrRegistry, "cRegistry", "Failed to open the registry for a profile");
    }
    gProfileRoot = root_;
}

ProfileTransaction::~ProfileTransaction() {
    // The root is put back before the key is closed, so ProfileRoot never returns the closed
    // handle.
    gProfileRoot = outer_;
    platform::RegCloseKey(root_);
    platform::CloseHandle(transaction_);
}

void ProfileTransaction::commit() {
    if (!platform::CommitTransaction(transaction_))
        korven::raiseError(kErrRegistryWrite, "cRegistry",
                           "Failed to store the profile in the registry");
}

} // namespace olvek
