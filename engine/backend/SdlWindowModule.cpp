// The window module's entry point (see WindowBackend.h): the SDL2 window backend with the
// SDL_mixer sound behind the interface the program knows.
#include <memory>

#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/WindowBackend.h"

namespace {

class SdlWindow : public WindowBackend {
public:
    explicit SdlWindow(std::unique_ptr<SdlBackend> backend) : backend_(std::move(backend)) {}

    void Install(Engine& engine) override {
        InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
        backend_->Attach(engine);
    }

    int Run(Engine& engine, std::optional<int> frames, const std::string& screenshot) override {
        return backend_->Run(engine, frames, screenshot);
    }

private:
    std::unique_ptr<SdlBackend> backend_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) WindowBackend* RoostOpenWindow(
    const WindowOptions* options, std::string* error) {
    std::unique_ptr<SdlBackend> backend = SdlBackend::Open(*options, *error);
    return backend ? new SdlWindow(std::move(backend)) : nullptr;
}
