#pragma once
// cRegistry: one object addresses one registry value by root key, key path, value name and type,
// and reads or writes it through Value; it also tests, creates and deletes keys, deletes values,
// lists sub-keys and values, and registers file associations.
//
// Errors that carry a description of their own have the source "<add-in file name>.cRegistry".
// While Machine names a computer, every member that touches the registry fails with 26001: this
// machine has no remote registry, and quietly working on the local one instead would be wrong.
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

// Numbers of the errors that cRegistry raises.
inline constexpr int32_t kErrRegistry = 26001;
inline constexpr int32_t kErrRegistryWrite = static_cast<int32_t>(0x800469A9u);
inline constexpr int32_t kErrRegistryEnumerate = static_cast<int32_t>(0x800469AAu);

class cRegistry {
public:
    std::string Machine() const { return machine_; }
    // Fewer than three characters clear it; otherwise it gets two leading backslashes.
    void setMachine(const std::string &sMachine);

    bool KeyExists();
    bool CreateKey();
    // Deletes the key only when it has no sub-keys.
    bool DeleteKeyOld();
    // Deletes the key with everything below it; reports nothing.
    void DeleteKey();
    bool DeleteValue();

    // A value that cannot be read gives Default. The read sets ValueType to the stored type.
    korven::Variant Value();
    void setValue(const korven::Variant &vValue);

    // Names of the values / direct sub-keys of the key, the first at index 0; iKeyCount and
    // iSectCount give their number. A key that cannot be opened lists nothing.
    bool EnumerateValues(std::vector<std::string> &sKeyNames, int32_t &iKeyCount);
    bool EnumerateSections(std::vector<std::string> &sSect, int32_t &iSectCount);

    // Registers a file type for a program in the classes root and in
    // HKEY_LOCAL_MACHINE\SOFTWARE\Classes. A negative lDefaultIconIndex sets no icon.
    void CreateEXEAssociation(const std::string &sExePath, const std::string &sClassName,
                              const std::string &sClassDescription, const std::string &sAssociation,
                              const std::string &sOpenMenuText, bool bSupportPrint,
                              const std::string &sPrintMenuText, bool bSupportNew,
                              const std::string &sNewMenuText, bool bSupportInstall,
                              const std::string &sInstallMenuText, int32_t lDefaultIconIndex);
    // vItems: verb, menu text and command, in threes.
    void CreateAdditionalEXEAssociations(const std::string &sClassName,
                                         const std::vector<korven::Variant> &vItems);

    int32_t ValueType() const { return valueType_; }
    void setValueType(int32_t eValueType) { valueType_ = eValueType; }
    int32_t ClassKey() const { return classKey_; }
    void setClassKey(int32_t eKey) { classKey_ = eKey; }
    std::string SectionKey() const { return sectionKey_; }
    void setSectionKey(const std::string &sSectionKey) { sectionKey_ = sSectionKey; }
    std::string ValueKey() const { return valueKey_; }
    void setValueKey(const std::string &sValueKey) { valueKey_ = sValueKey; }

    korven::Variant ValueEx(int32_t eClassKey, const std::string &sSectionKey,
                            const std::string &sValueKey, int32_t eValueType,
                            const korven::Variant &vDefault);
    // A REG_SZ write of a value that converts to empty text writes Default instead.
    void setValueEx(int32_t eClassKey, const std::string &sSectionKey, const std::string &sValueKey,
                    int32_t eValueType, const korven::Variant &vDefault,
                    const korven::Variant &NewValue);

    // Texts as they stand: written as REG_SZ whatever "%" they hold, and a REG_EXPAND_SZ value read
    // without expanding its variables. Off by default.
    bool PlainText() const { return plainText_; }
    void setPlainText(bool plain) { plainText_ = plain; }

    korven::Variant Default() const { return default_; }
    void setDefault(const korven::Variant &vDefault) { default_ = vDefault; }

private:
    void DeleteSubKeys(const std::string &sKey);
    void SetClassValue(const std::string &sValue);

    void requireLocalRegistry() const;
    [[noreturn]] void raise(int32_t number, const std::string &description) const;
    std::string writeFailure() const;

    int32_t classKey_ = 0;
    std::string sectionKey_;
    std::string valueKey_;
    int32_t valueType_ = 0;
    korven::Variant default_;
    std::string machine_;
    korven::Variant lastValue_;
    bool plainText_ = false;
};

} // namespace olvek
