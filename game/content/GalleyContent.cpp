/*
 * Fills a content registry with what game content may refer to by text: component types,
 * operations for editor event lists, asset kinds with their fields and checks, and enumeration
 * values. RegisterGalleyContent adds the engine's entries first and then the four game groups, all
 * into the registry it is handed. GalleyContentRegistry does that once and shares the result
 * read-only. The strings are the names content has to use, so a class or method can be renamed in
 * C++ as long as its string stays, while changing a string breaks the content that uses it.
 */
#include "game/content/GalleyContent.h"

#include <cstdint>
#include <string>

#include "engine/content/ContentRegistry.h"
#include "engine/content/EngineContent.h"
#include "engine/core/QuotedText.h"
#include "game/connection/GetRoomCode.h"
#include "game/connection/MainSocket.h"
#include "game/connection/NetworkRoomManager.h"
#include "game/connection/SocketSend.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/Blade.h"
#include "game/cooking/BreakOnImpact.h"
#include "game/cooking/CookingProcessRunner.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Cutable.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/VariableTemperature.h"
#include "game/diagnostics/DebugButton.h"
#include "game/diagnostics/DebugUI.h"
#include "game/diagnostics/ExecutionOrdertest.h"
#include "game/interaction/ApplyThrowForceModule.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/HandButton.h"
#include "game/interaction/HighlightGrabbable.h"
#include "game/interaction/HighlightOnHighlightModule.h"
#include "game/interaction/InteractEvents.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/MoveOnMoveModule.h"
#include "game/interaction/OnLinearClose.h"
#include "game/interaction/OutlineGrabbable.h"
#include "game/interaction/RotateOnGrabModule.h"
#include "game/interaction/SnapVolume.h"
#include "game/interaction/VibrateOnGrabModule.h"
#include "game/kinds/IngredientSO.h"
#include "game/kinds/Recipe.h"
#include "game/kinds/RecipeCollection.h"
#include "game/orders/FoodHole.h"
#include "game/orders/Order.h"
#include "game/orders/RatingScreen.h"
#include "game/orders/RefillRecipe.h"
#include "game/orders/SetGoalRecipe.h"
#include "game/orders/SetUnlockProgress.h"
#include "game/orders/UnlockOnGrab.h"
#include "game/progress/UnlockProgress.h"
#include "game/remote_control/LampController.h"
#include "game/remote_control/SocketReceive.h"
#include "game/stats/DebugStats.h"
#include "game/world/AnimateRotate.h"
#include "game/world/DestroyOnCollision.h"
#include "game/world/ElevatorInteractableStasis.h"
#include "game/world/ElevatorManager.h"
#include "game/world/GameManager.h"
#include "game/world/Gravity.h"
#include "game/world/RepeatedInstantiate.h"
#include "game/world/RespawnPoint.h"
#include "game/world/RespawnPoints.h"
#include "game/world/SceneReloader.h"
#include "game/world/TrashDoor.h"
#include "game/world/UnpackChildren.h"

namespace {

using Fault = std::function<void(std::string)>;

// Ties each component type to its name in content. The template argument picks the type and the
// string is written by hand, so the two must be kept in step. A new component class needs a line
// here before content can name it.
void RegisterComponents(engine::ContentRegistry& r) {
    // Cooking
    r.Component<AmbientTemperature>("AmbientTemperature");
    // Blade has no fields or callbacks of its own; it is listed so that content can mark an object
    // as cutting.
    r.Component<Blade>("Blade");
    r.Component<BreakOnImpact>("BreakOnImpact");
    // Cooking code reaches its runner through CookingProcessRunner::For, with the cooking volume's
    // object; this entry lets content name the type as well.
    r.Component<CookingProcessRunner>("CookingProcessRunner");
    r.Component<CookingVolume>("CookingVolume");
    r.Component<Cutable>("Cutable");
    r.Component<HeatingSurface>("HeatingSurface");
    r.Component<Ingredient>("Ingredient");
    r.Component<VariableTemperature>("VariableTemperature");
    // Interaction
    r.Component<ApplyThrowForceModule>("ApplyThrowForceModule");
    r.Component<Grabbable>("Grabbable");
    r.Component<Grabber>("Grabber");
    r.Component<HandButton>("HandButton");
    r.Component<HighlightGrabbable>("HighlightGrabbable");
    r.Component<HighlightOnHighlightModule>("HighlightOnHighlightModule");
    r.Component<InteractEvents>("InteractEvents");
    r.Component<LinearGrabModule>("LinearGrabModule");
    r.Component<MirrorProgressToMovement>("MirrorProgressToMovement");
    r.Component<ModularInteract>("ModularInteract");
    r.Component<MoveOnMoveModule>("MoveOnMoveModule");
    r.Component<OnLinearClose>("OnLinearClose");
    r.Component<OutlineGrabbable>("OutlineGrabbable");
    r.Component<RotateOnGrabModule>("RotateOnGrabModule");
    r.Component<SnapVolume>("SnapVolume");
    r.Component<VibrateOnGrabModule>("VibrateOnGrabModule");
    // Orders and progress
    r.Component<FoodHole>("FoodHole");
    r.Component<RatingScreen>("RatingScreen");
    r.Component<RefillRecipe>("RefillRecipe");
    r.Component<SetGoalRecipe>("SetGoalRecipe");
    r.Component<SetUnlockProgress>("SetUnlockProgress");
    r.Component<UnlockOnGrab>("UnlockOnGrab");
    r.Component<UnlockProgress>("UnlockProgress");
    // Networking
    r.Component<GetRoomCode>("GetRoomCode");
    r.Component<LampController>("LampController");
    r.Component<MainSocket>("MainSocket");
    r.Component<NetworkRoomManager>("NetworkRoomManager");
    r.Component<SocketReceive>("SocketReceive");
    r.Component<SocketSend>("SocketSend");
    // World
    r.Component<AnimateRotate>("AnimateRotate");
    r.Component<DestroyOnCollision>("DestroyOnCollision");
    r.Component<ElevatorInteractableStasis>("ElevatorInteractableStasis");
    r.Component<ElevatorManager>("ElevatorManager");
    r.Component<GameManager>("GameManager");
    r.Component<Gravity>("Gravity");
    r.Component<RepeatedInstantiate>("RepeatedInstantiate");
    r.Component<RespawnPoint>("RespawnPoint");
    r.Component<RespawnPoints>("RespawnPoints");
    r.Component<SceneReloader>("SceneReloader");
    r.Component<TrashDoor>("TrashDoor");
    r.Component<UnpackChildren>("UnpackChildren");
    // Diagnostics
    r.Component<DebugButton>("DebugButton");
    r.Component<DebugStats>("DebugStats");
    r.Component<DebugUI>("DebugUI");
    // The small t is part of the class name, and the registered name keeps that spelling.
    r.Component<ExecutionOrdertest>("ExecutionOrdertest");
}

// The public operations that no component calls: there to be bound to editor event lists.
void RegisterOperations(engine::ContentRegistry& r) {
    // Each entry pairs a name with a member function pointer, whose type fixes both the target
    // component and the arguments. The component prefix keeps equal method names apart, such as
    // the two ProgressHandler and the two LoadScene entries. Cooking calls TryCook as well, after
    // a single-ingredient recipe completes, so that the product can start a recipe of its own.
    r.Operation("CookingVolume.TryCook", &CookingVolume::TryCook);
    r.Operation("Ingredient.CancelCookingProcesses", &Ingredient::CancelCookingProcesses);
    r.Operation("InteractEvents.SetKinematic", &InteractEvents::SetKinematic);
    r.Operation("LinearGrabModule.SetProgress", &LinearGrabModule::SetProgress);
    r.Operation("MirrorProgressToMovement.ProgressHandler",
                &MirrorProgressToMovement::ProgressHandler);
    r.Operation("OnLinearClose.ProgressHandler", &OnLinearClose::ProgressHandler);
    // Cooking calls this too, on a raw ingredient that has a ModularInteract, just before the
    // ingredient is swapped for its product.
    r.Operation("ModularInteract.PrepareDisable", &ModularInteract::PrepareDisable);
    r.Operation("HighlightOnHighlightModule.HighlightBegin",
                &HighlightOnHighlightModule::HighlightBegin);
    r.Operation("HighlightOnHighlightModule.HighlightEnd",
                &HighlightOnHighlightModule::HighlightEnd);

    r.Operation("FoodHole.CheckSuccess", &FoodHole::CheckSuccess);
    r.Operation("FoodHole.DestroyContent", &FoodHole::DestroyContent);
    r.Operation("FoodHole.DoorHandler", &FoodHole::DoorHandler);
    // The cast picks the overload that takes an int; without it the compiler could not tell which
    // SetState the pointer means.
    r.Operation("RatingScreen.SetState",
                static_cast<void (RatingScreen::*)(int)>(&RatingScreen::SetState));
    r.Operation("RatingScreen.SetRating", &RatingScreen::SetRating);
    r.Operation("RatingScreen.SubmitState", &RatingScreen::SubmitState);
    r.Operation("RefillRecipe.Refill", &RefillRecipe::Refill);
    r.Operation("SetGoalRecipe.UpdateFoodHole", &SetGoalRecipe::UpdateFoodHole);
    // The two overloads of Set are registered under separate names, so that an event list can say
    // which one it wants: "Set" passes nothing, "SetTo" passes a 32-bit number.
    r.Operation("SetUnlockProgress.Set",
                static_cast<void (SetUnlockProgress::*)()>(&SetUnlockProgress::Set));
    r.Operation("SetUnlockProgress.SetTo",
                static_cast<void (SetUnlockProgress::*)(std::int32_t)>(&SetUnlockProgress::Set));
    r.Operation("SetUnlockProgress.IncrementUnlockProgress",
                &SetUnlockProgress::IncrementUnlockProgress);
    r.Operation("UnlockProgress.SetUnlockProgress", &UnlockProgress::SetUnlockProgress);
    r.Operation("UnlockProgress.UnlockEventsToStage", &UnlockProgress::UnlockEventsToStage);

    r.Operation("LampController.SetBrightness", &LampController::SetBrightness);
    // Takes the room code from the event's argument. That code is sent to the relay but does not
    // become the manager's own roomCode.
    r.Operation("NetworkRoomManager.JoinRoom", &NetworkRoomManager::JoinRoom);
    // This one emits the event and then calls UnlockProgress::SetUnlockProgress itself. An event
    // list that also binds "UnlockProgress.SetUnlockProgress" on the same target would set the
    // stage twice.
    r.Operation("SocketSend.EventSetGameprogress", &SocketSend::EventSetGameprogress);

    // As with RatingScreen, the cast selects the overload that takes a number.
    r.Operation("ElevatorManager.SetState",
                static_cast<void (ElevatorManager::*)(std::int32_t)>(&ElevatorManager::SetState));
    r.Operation("ElevatorManager.SetStateFridge", &ElevatorManager::SetStateFridge);
    r.Operation("ElevatorManager.SetStateIce", &ElevatorManager::SetStateIce);
    r.Operation("ElevatorManager.SetStateKebap", &ElevatorManager::SetStateKebap);
    r.Operation("GameManager.LoadScene", &GameManager::LoadScene);
    r.Operation("GameManager.LoadSceneAndDisconnect", &GameManager::LoadSceneAndDisconnect);
    r.Operation("GameManager.Disconnect", &GameManager::Disconnect);
    r.Operation("RespawnPoint.RespawnObject", &RespawnPoint::RespawnObject);
    r.Operation("RespawnPoint.RespawnWithDelay", &RespawnPoint::RespawnWithDelay);
    r.Operation("RespawnPoint.AbortRespawn", &RespawnPoint::AbortRespawn);
    r.Operation("RespawnPoints.FulfillPrompt", &RespawnPoints::FulfillPrompt);
    r.Operation("RespawnPoints.RespawnObjects", &RespawnPoints::RespawnObjects);

    r.Operation("DebugButton.TriggerEvents", &DebugButton::TriggerEvents);
    r.Operation("DebugButton.LoadScene", &DebugButton::LoadScene);
}

// Describes each asset kind with a plural and a singular name, a function that visits its fields
// and, for recipes, a check. The visitors list the fields content can set, so a new field in an
// asset's struct stays out of reach until it is visited here.
void RegisterAssets(engine::ContentRegistry& r) {
    r.Asset<IngredientSO>(
        "ingredients", "ingredient", [](IngredientSO& kind, engine::FieldVisitor& visit) {
            // Alias applies to the field visited just before it, so "template" is a second name
            // for ingredientTemplate and the call has to stay directly behind that field. Cooking
            // a multi-ingredient recipe makes its product by copying this template's object.
            visit("name", kind.name)("ingredientTemplate", kind.ingredientTemplate)
                .Alias("template");
        });
    r.Asset<Recipe>(
        "recipes", "recipe",
        [](Recipe& recipe, engine::FieldVisitor& visit) {
            // The duration and the two heat bounds live in the nested conditions struct, but are
            // visited under plain names beside the recipe's own fields. "ingredients" is the alias
            // of ingredientSos, not of product, because it follows that field directly.
            visit("name", recipe.name)("ingredientSos", recipe.ingredientSos)
                .Alias("ingredients")("product", recipe.product)(
                    "duration", recipe.conditions.duration)("minHeat", recipe.conditions.minHeat)(
                    "maxHeat", recipe.conditions.maxHeat);
        },
        [](const Recipe& recipe, const Fault& fault) {
            // The checks do not stop after a fault: if the callback returns, a single recipe can
            // report several. An empty list is reported here, and the loop below then has nothing
            // to visit.
            if (recipe.ingredientSos.empty())
                fault("recipe " + engine::QuotedText(recipe.name) + " has no ingredients");
            // Runs once per entry, so a list with two null ingredients reports the same message
            // twice.
            for (const auto& kind : recipe.ingredientSos)
                if (!kind)
                    fault("recipe " + engine::QuotedText(recipe.name) + " lists a null ingredient");
            // Cooking needs a temperature strictly between the bounds, so reversed ones can never
            // be met: with minHeat 200 and maxHeat 100 it would have to be above 200 and below 100
            // at once.
            if (recipe.conditions.minHeat > recipe.conditions.maxHeat)
                fault("recipe " + engine::QuotedText(recipe.name) + ": minHeat " +
                      engine::FieldTraits<float>::Describe(recipe.conditions.minHeat) +
                      " is above maxHeat " +
                      engine::FieldTraits<float>::Describe(recipe.conditions.maxHeat));
            // Zero is accepted. Cooking asks for more elapsed time than the duration, so such a
            // recipe can complete at the first check in range after time has moved on.
            if (recipe.conditions.duration < 0.0f)
                fault("recipe " + engine::QuotedText(recipe.name) + " has a negative duration");
        });
    r.Asset<RecipeCollection>("recipeCollections", "recipe collection",
                              [](RecipeCollection& collection, engine::FieldVisitor& visit) {
                                  // A collection is visited through its recipes alone; unlike the
                                  // other asset kinds here, it lists no name field.
                                  visit("recipes", collection.recipes);
                              });
    r.Asset<Order>("orders", "order", [](Order& order, engine::FieldVisitor& visit) {
        visit("name", order.name)("ingredients", order.ingredients);
    });
}

// Gives enumeration values the names that content writes. The pairs are listed by hand, so an
// enumerator added in C++ needs its own pair here before content can name it.
void RegisterEnums(engine::ContentRegistry& r) {
    using State = ElevatorManager::State;
    r.Enum<State>({{"Fridge", State::Fridge}, {"Ice", State::Ice}, {"Kebap", State::Kebap}});
    using Rating = RatingScreen::State;
    r.Enum<Rating>({{"Empty", Rating::Empty},
                    {"Happy", Rating::Happy},
                    {"Meh", Rating::Meh},
                    {"Sad", Rating::Sad},
                    {"PrintingRequest", Rating::PrintingRequest}});
    using Axis = RotateOnGrabModule::AxisConstraints;
    r.Enum<Axis>({{"LocalX", Axis::LocalX}, {"LocalY", Axis::LocalY}, {"LocalZ", Axis::LocalZ}});
}

}  // namespace

// Keeps nothing outside the registry passed in, so a caller can fill a registry of its own and add
// further entries to it, apart from the shared one.
void RegisterGalleyContent(engine::ContentRegistry& registry) {
    engine::RegisterEngineContent(registry);
    RegisterComponents(registry);
    RegisterOperations(registry);
    RegisterAssets(registry);
    RegisterEnums(registry);
}

const engine::ContentRegistry& GalleyContentRegistry() {
    // A function-local static is initialized once, even when several threads make the first call
    // together. If registration throws, the static stays uninitialized and the next call tries
    // again. The lambda fills a mutable local, so the shared object itself can be const from the
    // start.
    static const engine::ContentRegistry registry = [] {
        engine::ContentRegistry r;
        RegisterGalleyContent(r);
        return r;
    }();
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // keep it while the program runs.
    return registry;
}
