/*
 * Loads the record of template paths and later turns it into objects that outlive scene changes.
 * LoadAtLaunch registers the decoder before it requests the asset, then leaves a task that polls
 * the request and puts the result into GameContext. InstantiateObject runs as a separate task and
 * polls that same slot, so the two may start in either order.
 */
#include "game/shell/startup/InitData.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/core/GameContext.h"

namespace {

std::shared_ptr<Asset> DecodeInitData(const std::string& path, const nlohmann::json& j) {
    auto data = std::make_shared<InitData>();
    struct Field {
        const char* name;
        std::string InitData::*member;
    };
    for (Field f : {Field{"GameImmortal", &InitData::GameImmortal},
                    Field{"SoundPlayer", &InitData::SoundPlayer},
                    Field{"DialogCanvas", &InitData::DialogCanvas},
                    Field{"PopupCanvas", &InitData::PopupCanvas}}) {
        if (!j.contains(f.name)) continue;  // a missing template makes no object
        // A field of the wrong type rejects the whole record, while an absent one leaves its path
        // empty and Make skips it.
        if (!j[f.name].is_string()) {
            Debug::LogError("Asset \"{0}\": field \"{1}\" must be a template path", path, f.name);
            return nullptr;
        }
        (*data).*f.member = j[f.name].get<std::string>();
    }
    return data;
}

// Makes one persistent object; false when its template yields nothing.
bool Make(const std::string& path, const char* line) {
    if (path.empty()) return false;
    GameObject* made = GameObject::Instantiate(path);
    if (!made) return false;
    Debug::Log(line);
    GameObject::DontDestroyOnLoad(made);
    return true;
}

}  // namespace

void InitData::LoadAtLaunch() {
    AssetStore::Instance().RegisterRecordType("InitData", DecodeInitData);
    auto request = AssetStore::Instance().LoadAsync("InitData");
    // The asset puts itself in place when it arrives; nothing else holds the request.
    struct Waiter : Component {};
    GameObject* holder = GameObject::Create("InitDataLoader");
    // GameBoot::Start loads the boot scene right after this call, so the holder has to outlast a
    // scene change while the request is still running.
    GameObject::DontDestroyOnLoad(holder);
    // Request and holder are passed as parameters, not captures: a coroutine copies its parameters
    // into its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    holder->AddComponent<Waiter>()->StartTask(
        [](std::shared_ptr<AssetRequest> r, GameObject* self) -> Task {
            while (!r->IsDone())
                co_await WaitForNextFrame();
            GameContext::Current().initData = r->As<InitData>();
            GameObject::Destroy(self);
        }(request, holder));
}

const std::shared_ptr<InitData>& InitData::instance() {
    return GameContext::Current().initData;
}

Task InitData::InstantiateObject() {
    while (true) {
        Debug::Log("Wait For Init Data Load");
        if (instance()) break;
        co_await WaitForNextFrame();
    }
    // The copied pointer keeps the record alive while the objects are made, even if the context's
    // slot changes meanwhile.
    const std::shared_ptr<InitData> instance = InitData::instance();
    Make(instance->SoundPlayer, "GameImmortal SoundPlayer");
    Make(instance->DialogCanvas, "GameImmortal DialogCanvas");
    Make(instance->PopupCanvas, "GameImmortal PopupCanvas");
    Make(instance->GameImmortal, "Instantiate GameImmortal");
}
