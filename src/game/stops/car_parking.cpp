/*
 * Turns trigger notices from a bay's two sensors into one served stop. Enter and exit notices set
 * a flag on the sensor that received them, and the gauge is driven by both flags read together.
 * Stay notices then fill the gauge, and the first one to find it full on "Cube1" runs serveStop().
 * That method hands over to the new passenger through the level's isAnimation flag; the bus it
 * freezes is released later by Character_Animation::Pickupdone().
 */
#include "game/stops/car_parking.h"

#include "game/level/g_manager.h"
#include "game/level/level_table.h"
#include "game/level/scene_lookup.h"
#include "game/stops/idle_character.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"

namespace kerb::game {
namespace {
// At time scale 1 an empty gauge needs about 200 stay notices (1 / 0.005). Both sensors add to the
// same gauge, so their notices count together.
constexpr float kFillPerStay = 0.005f;  // x time scale, per stay notice
constexpr const char* kBay = "active bay object tagged \"ParkingObj\"";

bool isParkingCollider(const Component& other) { return other.gameObject().compareTag("ParkingCollider"); }
}  // namespace

void Car_Parking::describe(Describe<Car_Parking>& d) {
    d.contract([](const Car_Parking& c, ContractReport& r) {
        const GameObject& self = c.gameObject();
        const GameObject* bay = self.parent();
        if (!bay || !bay->compareTag("ParkingObj")) {
            r.violation("Car_Parking on " + self.path() + " must be a child of a bay object tagged \"ParkingObj\"");
            return;
        }
        // The count is tested first so that child(0) and child(1) exist. Order matters as well as
        // name, because start() takes the sensors by index while the trigger handlers go by name.
        if (bay->childCount() < 2 || bay->child(0).name() != "Cube1" || bay->child(1).name() != "Cube2") {
            r.violation("bay " + bay->path() + " needs its sensors \"Cube1\" and \"Cube2\" as children 0 and 1");
            return;
        }
        if (&self != &bay->child(0) && &self != &bay->child(1))
            r.violation("Car_Parking on " + self.path() + " must be on \"Cube1\" or \"Cube2\" of its bay");
        // serveStop() runs only on "Cube1" and reads the tag of its own object, so the tag on
        // "Cube2" would not end the level.
        if (&self == &bay->child(1) && self.compareTag("final"))
            r.violation("only \"Cube1\" of a bay may be tagged \"final\" (" + self.path() + ")");
    });
}

void Car_Parking::awake() { storeInstance(*this); }

void Car_Parking::start() {
    // Each sensor keeps handles to both cubes, its own included, because occupied() has to read
    // the partner's flag too.
    Cube1 = required(engine().findWithTag("ParkingObj"), kBay).child(0);
    Cube2 = required(engine().findWithTag("ParkingObj"), kBay).child(1);
    parkingIcon = required(engine().find("ParkingImage"), "object named \"ParkingImage\"").getComponent<Image>();
    gauge() = parkingIcon;
}

// Each sensor sets only its own flag, so col1 is read from the "Cube1" component and col2 from the
// "Cube2" one. Both sensors therefore get the same answer.
bool Car_Parking::occupied() const {
    return Cube1->getComponent<Car_Parking>()->col1 && Cube2->getComponent<Car_Parking>()->col2;
}

void Car_Parking::onTriggerEnter(Component& other) {
    const std::string& name = gameObject().name();
    Log::line(name);
    if (isParkingCollider(other)) {
        if (name == "Cube1")
            col1 = true;
        else if (name == "Cube2")
            col2 = true;
    }
    if (occupied()) parkingIcon->setEnabled(true);
}

void Car_Parking::onTriggerExit(Component& other) {
    const std::string& name = gameObject().name();
    if (isParkingCollider(other)) {
        if (name == "Cube1")
            col1 = false;
        else if (name == "Cube2")
            col2 = false;
    }
    // One empty sensor is enough to hide the gauge and lose its progress, so the bus must stay in
    // both without a break.
    if (!occupied()) {
        parkingIcon->setEnabled(false);
        parkingIcon->setFillAmount(0.0f);
    }
}

void Car_Parking::onTriggerStay(Component&) {
    Image& icon = *parkingIcon;
    // A hidden gauge is not filled here; it is onTriggerEnter() that first shows it.
    if (!occupied() || !icon.enabled()) return;
    icon.setEnabled(true);
    // The notice that fills the gauge returns as well, so the stop is served by a later one.
    if (icon.fillAmount() < 1.0f) {
        icon.setFillAmount(icon.fillAmount() + kFillPerStay * engine().clock().timeScale());
        return;
    }
    // Both sensors see the full gauge. Only "Cube1" may go on, and only once, or a stop would
    // create several passengers.
    if (gameObject().name() != "Cube1" || oneTime) return;
    serveStop();
}

void Car_Parking::serveStop() {
    G_manager& level = *G_manager::Instance();
    GameObject& bus = *G_manager::car();
    // The bus stays frozen through the walk and the fade. The docking beep and the parking guide
    // also read a frozen body as a reason to go quiet.
    G_manager::carBody().constraints = Rigidbody::FreezeAll;

    const Transform& view = required(bus.findChild("camPos1"), "child \"camPos1\" on the bus").transform();
    level.chase_cam->transform().setPosition(view.position());
    level.chase_cam->transform().setRotation(view.rotation());

    parkingIcon->setFillAmount(0.0f);

    GameObject& door =
        required(bus.findChild("CharactorInstantiationPoint"), "child \"CharactorInstantiationPoint\" on the bus").child(0);
    int k = engine().random().range(0, kPassengerKinds);
    engine().instantiate(*level.charactors.at(size_t(k)), door.transform().position(), door.transform().rotation());
    // This starts the passenger's walk: Character_Animation::update() moves only while the flag is
    // set.
    level.isAnimation = true;

    // The waiting figures are looked for under the bay's parent, so this has to come before the
    // bay is destroyed.
    GameObject& served = required(engine().findWithTag("ParkingObj"), kBay);
    // The figure who waited at this stop is the passenger now boarding: it leaves the stop with the bay.
    if (GameObject* point = served.parent())
        for (Idle_character* waiting : point->getComponentsInChildren<Idle_character>()) waiting->gameObject().setActive(false);
    engine().destroy(served);
    oneTime = true;
    // A level that has already failed refuses the completion, and says nothing of one.
    if (gameObject().compareTag("final") && level.Levelcomplete()) Log::line("complete");
}

}  // namespace kerb::game
