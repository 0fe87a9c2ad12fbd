/*
 * Draws a panel of text and bars over the finished scene with Dear ImGui. The constructor sets up
 * the ImGui context and then its GLFW and OpenGL backends, Draw reads the kitchen's status afresh
 * and rebuilds the whole panel from it, and the destructor takes everything down in reverse. The
 * window's OpenGL context has to be current for all three.
 */
#include "apps/desktop/gl/DebugOverlay.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "apps/desktop/sim/DesktopSession.h"
#include "apps/desktop/sim/KitchenStatus.h"
#include "apps/desktop/sim/RenderScale.h"
#include "engine/xr/SimulatedXRInput.h"

namespace desktop {

namespace {
// Combines two sources: the simulated controller gives the grip, position and buttons, and the
// kitchen's status gives the thresholds and what is held. If grabBegin were 0.6 and grabEnd 0.4, a
// grip of 0.5 would read "between".
void HandRow(DesktopSession& session, DesktopControls::Hand hand,
             const KitchenStatus::Hand& status) {
    const DesktopControls& controls = session.controls();
    const engine::XRController controller = DesktopControls::ControllerOf(hand);
    const engine::SimulatedXRInput& input = session.input();
    const bool selected = controls.selectedHand() == hand;
    const char* name = hand == DesktopControls::Hand::Left ? "Left" : "Right";
    ImGui::Text("%s hand%s, holds %s", name, selected ? " (selected)" : "",
                status.holds.empty() ? "nothing" : status.holds.c_str());
    const float grip = input.GripAxis(controller);
    char label[64];
    // The thresholds are compared only when the kitchen has this hand; otherwise the label gives
    // the bare grip.
    if (status.present) {
        const char* side = grip >= status.grabBegin ? "at or past grab"
                           : grip <= status.grabEnd ? "at or below release"
                                                    : "between";
        std::snprintf(label, sizeof label, "grip %.2f (%s)", grip, side);
    } else {
        std::snprintf(label, sizeof label, "grip %.2f (no hand)", grip);
    }
    ImGui::ProgressBar(grip, ImVec2(280, 0), label);
    const glm::vec3 p = input.LocalPosition(controller);
    ImGui::Text("at %.2f %.2f %.2f, depth %.2f", p.x, p.y, p.z, controls.handOffset(hand).z);
    ImGui::Text("stick %s, button one %s",
                input.Get(engine::XRButton::PrimaryThumbstick, controller) ? "down" : "up",
                input.Get(engine::XRButton::One, controller) ? "down" : "up");
}
}  // namespace

DebugOverlay::DebugOverlay(GLFWwindow* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the program
    ImGui::StyleColorsDark();
    // `false` keeps ImGui from installing its own GLFW callbacks, so the window's callbacks stay
    // in charge of input. The shader version matches the 3.3 context.
    if (!ImGui_ImplGlfw_InitForOpenGL(window, false) || !ImGui_ImplOpenGL3_Init("#version 330")) {
        ImGui::DestroyContext();
        throw std::runtime_error("the overlay cannot start");
    }
}

DebugOverlay::~DebugOverlay() {
    // The backends keep their data in the ImGui context, so they shut down before it is destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void DebugOverlay::Draw(DesktopSession& session, float frameSeconds, const RenderScale& scale,
                        glm::ivec2 sceneSize) {
    const KitchenStatus status = KitchenStatus::Read(session.engine());
    // Both backends start their frame before ImGui::NewFrame, which needs the display size and
    // time step that the GLFW backend supplies.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    // In the bottom-left corner, clear of the room code and the counters ahead.
    ImGui::SetNextWindowPos(ImVec2(8, ImGui::GetIO().DisplaySize.y - 8), ImGuiCond_Always,
                            ImVec2(0, 1));
    ImGui::SetNextWindowBgAlpha(0.6f);
    // The panel is refitted to its text each frame; as its bottom-left corner is the pinned one,
    // it grows upwards and to the right.
    ImGui::Begin("Galley", nullptr,
                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::Text("Room code  %s", status.roomCode.empty() ? "-" : status.roomCode.c_str());
    if (status.stage) {
        ImGui::Text("Stage      %d", *status.stage);
    } else {
        ImGui::Text("Stage      -");
    }
    // 0.02 s shows as 20.00 ms and 50 fps. Before a first frame has been timed the value is 0,
    // which prints 0 fps instead of dividing by zero.
    ImGui::Text("Frame      %.2f ms (%.0f fps)", frameSeconds * 1000.0f,
                frameSeconds > 0.0f ? 1.0f / frameSeconds : 0.0f);
    ImGui::Text("Scene      %dx%d (scale %.2f%s)", sceneSize.x, sceneSize.y, scale.value(),
                scale.automatic() ? ", automatic" : "");
    ImGui::Separator();
    HandRow(session, DesktopControls::Hand::Left, status.left);
    HandRow(session, DesktopControls::Hand::Right, status.right);
    ImGui::Separator();
    ImGui::TextUnformatted(
        "right mouse look, WASD QE walk, Tab hand\n"
        "mouse hand, wheel depth, left mouse/G grip\n"
        "T thumbstick, B debug button, Esc quit");
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace desktop
