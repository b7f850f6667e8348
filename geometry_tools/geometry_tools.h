#pragma once
// Geometry construction tools: the entry routines the shell starts, the state of a running
// dynamic move and its form. The forms frmFreistich, frmLayerOrganizerDialog, frmWellengenerator
// and a loaded frmDynMove are closed by the disconnection.
#include "geometry_tools/frm_dyn_move.h"

#include <cstdint>
#include <memory>

namespace olvek {

// 0 while no dynamic move, scale or rotate runs; 1 or 2 while one does (2: a left click ends it).
extern int32_t gDynMoveState;

// Ends a running dynamic move, scale or rotate by keeping it (a left click in the graphics): its
// timers stop, its window goes and its edit block is closed with True, or with False when the
// host refuses that; then the host's error, if any, goes on to the caller. Nothing in states 0
// and 1 (those clicks belong to the picks).
void EndDynamicMove();

// Ends a running dynamic move, scale or rotate as if it had never started: its timers stop, its
// window goes, its edit block is rolled back and the state is 0. For a document that closes or
// is no longer the active one, and for the add-in's disconnection.
void CancelDynamicMove();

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
