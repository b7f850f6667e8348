#pragma once
// Geometry construction tools: the entry routines the shell starts, the state of a running
// dynamic move and its form. The forms frmFreistich, frmLayerOrganizerDialog, frmWellengenerator
// and a loaded frmDynMove are closed by the disconnection.
#include "platform/ui/form.h"

#include <cstdint>
#include <memory>

namespace olvek {

// 0 while no dynamic move, scale or rotate runs; 1 or 2 while one does (2: a left click ends it).
extern int32_t gDynMoveState;

// The form whose timers drive a dynamic move.
class frmDynMove : public platform::Form {
public:
    frmDynMove();
    // Stops the move's timers.
    void Endmove();
};

// The move window as the language's default form instance: the loaded one, else a new one.
std::shared_ptr<frmDynMove> DynMoveForm();

void DynamicMove();                // command 7
void DynamicScale();               // command 8
void AutoCreateHoleFX();           // command 11
void DynamicRotate();              // command 12
void ChangeFaceColor();            // command 14
void CreateFaceBoundaryFeatures(); // command 15
void ReliefGrooveCommand();        // command 20
void ShowLayerOrganizer();         // command 22
void ShowShaftGenerator();         // command 25
void OrientCAxis();                // command 26

void ResetGeometryToolsGlobals();

} // namespace olvek
