/*
 * A component that appends a line to a journal owned by the test at each lifecycle step, so that
 * the order of steps across several objects can be compared as one list.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Writes every lifecycle step into a shared journal as "<label>.<Step>".
class Recorder : public engine::Component {
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}

    // Borrowed, and it must outlive the component, which still writes OnDisable and OnDestroy
    // while being torn down. Null turns recording off.
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnTransformChildrenChanged() override { Note("ChildrenChanged"); }

    void Fields(engine::FieldVisitor& visit) override { visit("label", label)("journal", journal); }

private:
    void Note(const char* step) {
        if (journal) journal->push_back(label + "." + step);
    }
};
