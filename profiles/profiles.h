#pragma once
// Configuration profiles: the profile form frmToolbar and its name prompt frmToolbarName; the
// disconnection closes both when they are loaded.

namespace olvek {

// Command 9: shows the profile form frmToolbar modally and returns when it is closed.
void ShowToolbarProfileForm();

} // namespace olvek
