// Where the models of one troop go before they are drawn: the body on the road, the shield and
// weapon in its hands (through the equipment-fit table) and the wheels beside it. Shared with the
// content tools so their previews place equipment exactly as the saver does.
#pragma once
#include "model/emd_mesh.h"
#include "scene/logic/army.h"
#include "scene/logic/army_roster.h"

namespace skv {

// The point beside the road line where the troop stands (lateral offset along heading + 90).
D3DXVECTOR3 TroopGroundPoint(const Troop& troop);

// The body: its box bottom on the road (plus the troop's height), turned to the heading.
// lift is the model's halfExtentMax.y; the close-up aims with the same rule.
void PlaceTroop(EmdMesh& body, const Troop& troop);
D3DXVECTOR3 TroopCentre(const Troop& troop, float lift);

// Shield on the fit's bone of the placed body; the bone's rotation turns the shield.
void PlaceShield(EmdMesh& shield, const EmdMesh& body, const OrcKindFits& fits, int shieldIndex);

// Weapon at the fit's bone point of the placed body; only the fit and the body turn it.
void PlaceWeapon(EmdMesh& weapon, const EmdMesh& body, const OrcKindFits& fits, int weaponIndex);

// Wheel i beside the troop's point, rolling by its spin; its offsets are along the heading and
// across it (world x and z at heading 0).
void PlaceWheel(EmdMesh& wheel, const Troop& troop, int wheelIndex);

}  // namespace skv
