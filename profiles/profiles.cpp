// Not built yet: the profile form only notes that it was asked for.
#include "profiles/profiles.h"

#include "shell/pending_services.h"

namespace olvek {

void ShowToolbarProfileForm() {
    PendingServiceCall("frmToolbar.Show vbModal");
}

} // namespace olvek
