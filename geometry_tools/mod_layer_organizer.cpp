/*
 * Shows the layer organizer dialog as a modal form.
 */
#include "geometry_tools/frm_layer_organizer_dialog.h"
#include "geometry_tools/geometry_tools.h"

namespace olvek {

void ShowLayerOrganizer() {
    platform::makeForm<frmLayerOrganizerDialog>()->Show(platform::vbModal);
}

} // namespace olvek
