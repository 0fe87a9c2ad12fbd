#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "game/orders/FoodHole.h"
#include "game/orders/Order.h"

// Sets the order every hatch of its engine scores against, from an editor event list, once.
class SetGoalRecipe : public engine::Component {
public:
    // A list of kinds held by shared ownership, so that the order handed to the hatches is this
    // very list (edits included) and outlives the component. Copying the component, as
    // Instantiate does, gives the copy a list of its own with the same entries.
    class KindList {
    public:
        KindList() : list_(std::make_shared<FoodHole::IngredientList>()) {}
        KindList(const KindList& other)
            : list_(std::make_shared<FoodHole::IngredientList>(*other.list_)) {}
        KindList& operator=(const KindList& other) {
            if (this != &other) list_ = std::make_shared<FoodHole::IngredientList>(*other.list_);
            return *this;
        }

        FoodHole::IngredientList& operator*() const { return *list_; }
        FoodHole::IngredientList* operator->() const { return list_.get(); }
        FoodHole::IngredientList* get() const { return list_.get(); }
        // The list itself, shared.
        const std::shared_ptr<FoodHole::IngredientList>& shared() const { return list_; }

        // Data holds the kinds as a list of ingredient ids, or names an order whose kinds it
        // takes. Written back as the list of kinds.
        bool ReadData(const engine::DataNode& data, engine::FieldReader& reader) {
            if (data.kind() == engine::DataNode::Kind::Array)
                return engine::FieldTraits<FoodHole::IngredientList>::Read(*list_, data, reader);
            std::shared_ptr<Order> order;
            if (!engine::detail::ReadAsset(order, data, reader)) return false;
            list_->clear();
            if (order) *list_ = order->ingredients;
            return true;
        }
        std::optional<engine::DataNode> WriteData(engine::FieldWriter& writer) const {
            return engine::FieldTraits<FoodHole::IngredientList>::Write(*list_, writer);
        }

    private:
        std::shared_ptr<FoodHole::IngredientList> list_;  // never null
    };

    // Editor field.
    KindList wantedIngredients;

    // Hands this component's list to FoodHole, then removes the component at the end of the
    // frame so that a later call through the same event list does nothing.
    void UpdateFoodHole();

    void Fields(engine::FieldVisitor& visit) override;
};

// Field dumps show the list by the names of its kinds; the kinds are assets, nothing to remap.
namespace engine {
template <>
struct FieldTraits<SetGoalRecipe::KindList> {
    static void Remap(SetGoalRecipe::KindList&, const ObjectRemap&) {}
    static std::string Describe(const SetGoalRecipe::KindList& list) {
        return FieldTraits<FoodHole::IngredientList>::Describe(*list);
    }
    static bool Read(SetGoalRecipe::KindList& list, const DataNode& data, FieldReader& reader) {
        return list.ReadData(data, reader);
    }
    static std::optional<DataNode> Write(const SetGoalRecipe::KindList& list, FieldWriter& writer) {
        return list.WriteData(writer);
    }
};
}  // namespace engine
