/*
 * Creates the profile form and shows it modally, returning once it is closed.
 */
#include "profiles/profiles.h"

#include "profiles/frm_toolbar.h"

namespace olvek {

void ShowToolbarProfileForm() {
    platform::makeForm<frmToolbar>()->Show(platform::vbModal);
}

} // namespace olvek
