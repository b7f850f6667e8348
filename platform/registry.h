#pragma once
// The registry of the stand-in machine, with the ANSI functions of the Windows registry API.
//
// Three hives (classes root, current user, local machine) hold trees of keys; each key holds typed
// values stored as bytes. Key and value names are found without regard to case and keep the
// spelling they were created with. Names and the data of text values (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) are kept in Windows-1252; the functions take and give UTF-8 and convert, so sizes
// of text data are sizes of the UTF-8 form.
//
// A key can be made read-only for the user: it and every key below it then refuse write access
// (opening with a write right, creating or deleting keys and values) with ERROR_ACCESS_DENIED.
//
// The hives live in memory; with a data folder they are loaded from one file per hive
// (<data folder>/Registry/HKEY_CURRENT_USER.txt, ...) at reset and saved after every change, so a
// later session with the same folder finds them again. A change whose file cannot be written
// (a full disk) is undone and the call fails with ERROR_REGISTRY_IO_FAILED; the file stays whole.
// Opening the hives removes the temporary files that a writer which died left beside them.
//
// Transactions, as the Kernel Transaction Manager gives them to the registry: a key opened or
// created with a transaction, and every key opened through such a key, works on the
// transaction's own view of the hive; the changes made through them are seen outside only after
// CommitTransaction, which makes them all at once (one write of the hive's file), and are dropped
// by RollbackTransaction or by closing the transaction unfinished. A commit fails, changing
// nothing, when the hive was changed outside the transaction since the transaction first used it.
// A key's name has at most 255 characters; creating a longer one fails with
// ERROR_INVALID_PARAMETER.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

using HKEY = int32_t;
using LONG = int32_t;
using DWORD = uint32_t;
using REGSAM = uint32_t;
using HANDLE = int32_t; // of a transaction

// The predefined root keys, with their Windows handle values.
inline constexpr HKEY HKEY_CLASSES_ROOT = static_cast<HKEY>(0x80000000u);
inline constexpr HKEY HKEY_CURRENT_USER = static_cast<HKEY>(0x80000001u);
inline constexpr HKEY HKEY_LOCAL_MACHINE = static_cast<HKEY>(0x80000002u);

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_BAD_NETPATH = 53;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016; // the hive's file could not be written
inline constexpr LONG ERROR_KEY_DELETED = 1018;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM DELETE = 0x00010000;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM WRITE_DAC = 0x00040000;
inline constexpr REGSAM WRITE_OWNER = 0x00080000;
inline constexpr REGSAM KEY_READ =
    READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
inline constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// An empty subKey opens a new handle to hKey itself. Empty parts of a path ("a\\b", a trailing
// backslash) are skipped.
LONG RegOpenKeyExA(HKEY hKey, const std::string &subKey, DWORD options, REGSAM samDesired,
                   HKEY *result);
// Creates the key and any missing keys above it, or opens it when it exists. className and
// securityAttributes are accepted and ignored.
LONG RegCreateKeyExA(HKEY hKey, const std::string &subKey, DWORD reserved,
                     const std::string &className, DWORD options, REGSAM samDesired,
                     const void *securityAttributes, HKEY *result, DWORD *disposition);
LONG RegCloseKey(HKEY hKey);

HANDLE CreateTransaction();
bool CommitTransaction(HANDLE transaction);
bool RollbackTransaction(HANDLE transaction);
// An unfinished transaction is rolled back.
bool CloseHandle(HANDLE transaction);
// hKey: a predefined root key, or a key opened in the same transaction.
LONG RegOpenKeyTransactedA(HKEY hKey, const std::string &subKey, DWORD options, REGSAM samDesired,
                           HKEY *result, HANDLE transaction);
LONG RegCreateKeyTransactedA(HKEY hKey, const std::string &subKey, DWORD reserved,
                             const std::string &className, DWORD options, REGSAM samDesired,
                             const void *securityAttributes, HKEY *result, DWORD *disposition,
                             HANDLE transaction);

// data may be null to ask for type and size only. A buffer smaller than the value gives
// ERROR_MORE_DATA with the size needed in *dataSize.
LONG RegQueryValueExA(HKEY hKey, const std::string &valueName, DWORD *reserved, DWORD *type,
                      uint8_t *data, DWORD *dataSize);
LONG RegSetValueExA(HKEY hKey, const std::string &valueName, DWORD reserved, DWORD type,
                    const uint8_t *data, DWORD dataSize);
// Deletes a key without sub-keys; a key that has sub-keys is refused with ERROR_ACCESS_DENIED.
LONG RegDeleteKeyA(HKEY hKey, const std::string &subKey);
LONG RegDeleteValueA(HKEY hKey, const std::string &valueName);

// Sub-keys are listed in the order of their names (without regard to case), values in the order
// they were created. The name and its NUL must fit into nameCapacity characters (Windows-1252),
// else ERROR_MORE_DATA. Past the last item: ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyA(HKEY hKey, DWORD index, std::string &name, DWORD nameCapacity);
// *nameLength: the capacity on entry, the length of the name without NUL on return.
LONG RegEnumValueA(HKEY hKey, DWORD index, std::string &name, DWORD *nameLength, DWORD *reserved,
                   DWORD *type, uint8_t *data, DWORD *dataSize);
// Any pointer may be null. Lengths of names are in characters without the NUL.
LONG RegQueryInfoKeyA(HKEY hKey, DWORD *subKeys, DWORD *maxSubKeyLength, DWORD *values,
                      DWORD *maxValueNameLength, DWORD *maxValueLength);

// This machine has no network: an empty computer name gives the local root key, every other
// name fails with ERROR_BAD_NETPATH.
LONG RegConnectRegistryA(const std::string &machineName, HKEY hKey, HKEY *result);

// For tests and sessions: makes a key (created when missing) and every key below it read-only for
// the user, or writable again.
bool setKeyReadOnly(HKEY hive, const std::string &path, bool readOnly);

// For tests: the value write after `skip` further successful ones fails once with
// ERROR_REGISTRY_IO_FAILED, as on a full disk; a negative skip fails none.
void failValueWriteAfter(int skip);

// The language runtime's per-user settings store: text values by application, section and name
// under HKEY_CURRENT_USER "Software\VB and VBA Program Settings\<application>\<section>".
bool SaveSetting(const std::string &application, const std::string &section,
                 const std::string &name, const std::string &value);
std::string GetSetting(const std::string &application, const std::string &section,
                       const std::string &name, const std::string &defaultValue = {});
// Deletes one value, one section with everything in it, or the whole application.
bool DeleteSetting(const std::string &application);
bool DeleteSetting(const std::string &application, const std::string &section);
bool DeleteSetting(const std::string &application, const std::string &section,
                   const std::string &name);

// Empty hives and no open handles; with a non-empty folder the hive files found in it are loaded
// and every later change is saved there.
void resetRegistry(const std::filesystem::path &dataFolder);

} // namespace platform
