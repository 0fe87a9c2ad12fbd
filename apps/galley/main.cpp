// The kitchen runtime. Until the kitchen content exists it runs the engine on an empty scene.
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

int main() {
    engine::Engine engine;
    engine::Log::Info("galley: the kitchen is not built yet; running an empty scene for 90 frames");
    engine.Run(90, 1.0f / 90.0f);
    std::printf("galley: ran %lld frames, %.3f s of game time\n", engine.clock().frameCount,
                engine.clock().time);
    return 0;
}
