#pragma once

#include <memory>

namespace engine {
class Engine;
}

namespace engine::render_gl {

struct View;
class QuadBatch;

// Draws each particle effect that shows particles as a plume of soft grey sprites rising from
// its object, facing the eye. The engine holds no particles, only whether they show; the plume
// moves with the engine's game time, so a picture of a given frame is always the same. The
// sprites face each view's eye, so they are laid out again for each view.
class ParticleRenderer {
public:
    static constexpr int kSpritesPerEffect = 12;

    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    void Draw(engine::Engine& engine, const View& eye);

private:
    std::unique_ptr<QuadBatch> batch_;
};

}  // namespace engine::render_gl
