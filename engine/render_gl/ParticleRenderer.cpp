/*
 * Computes every sprite's place, size and opacity from the clock alone, with no state kept between
 * frames. Draw collects the sprites of all showing effects in one batch, then issues a single
 * blended draw.
 */
#include "engine/render_gl/ParticleRenderer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render_gl/QuadBatch.h"
#include "engine/render_gl/View.h"

namespace engine::render_gl {

namespace {
constexpr float kRiseSeconds = 2.0f;
constexpr float kRiseHeight = 0.45f;

// Also wraps negative input upwards: 2.75 gives 0.75, and -0.25 gives 0.75.
float Fraction(float x) {
    return x - std::floor(x);
}
}  // namespace

ParticleRenderer::ParticleRenderer() : batch_(std::make_unique<QuadBatch>()) {}
// Defined here, where QuadBatch is a complete type, as the unique_ptr needs to delete it.
ParticleRenderer::~ParticleRenderer() = default;

void ParticleRenderer::Draw(engine::Engine& engine, const View& eye) {
    const float time = static_cast<float>(engine.clock().time);
    const glm::mat3 axes = eye.EyeAxes();
    const glm::vec3 right = axes[0];
    const glm::vec3 up = axes[1];
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batch_->Clear();
    for (engine::ParticleSystem* effect : engine.FindObjectsOfType<engine::ParticleSystem>()) {
        if (!effect->hasParticles()) continue;
        const glm::vec3 origin = effect->transform().position();
        for (int i = 0; i < kSpritesPerEffect; ++i) {
            // Spreads the sprites evenly over the cycle. At time 1, sprite 3 has seed 0.25 and age
            // 0.5 + 0.25 = 0.75, so it has risen 0.3375.
            const float seed = static_cast<float>(i) / kSpritesPerEffect;
            const float age = Fraction(time / kRiseSeconds + seed);
            // A fixed scatter per sprite, widening as it rises.
            const float angle = seed * 37.0f;
            const glm::vec3 drift{std::cos(angle), 0.0f, std::sin(angle)};
            const glm::vec3 centre =
                origin + drift * (0.03f + 0.08f * age) + glm::vec3(0, kRiseHeight * age, 0);
            const float half = 0.03f + 0.05f * age;
            const glm::vec3 corners[4] = {
                centre - right * half - up * half, centre + right * half - up * half,
                centre + right * half + up * half, centre - right * half + up * half};
            // Opacity reaches zero as age nears 1, which hides the jump back to the bottom. An
            // effect that is not playing shows at half strength.
            const float alpha = 0.55f * (1.0f - age) * (effect->isPlaying() ? 1.0f : 0.5f);
            batch_->Add(corners, uv, {0.85f, 0.85f, 0.85f, alpha});
        }
    }
    batch_->Draw(eye.ViewProjection(), QuadBatch::Fill::Disc);
}

}  // namespace engine::render_gl
