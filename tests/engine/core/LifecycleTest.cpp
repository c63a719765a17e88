// The lifecycle order of components and objects is a contract the game relies on.
#include <gmock/gmock.h>

#include <csignal>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "tests/testkit/TestKit.h"

namespace {

// Pins down the order in which components wake, start, update and die, and how objects behave
// across deactivation, scene loads and shutdown. Recording components append "name.Callback" lines
// to the vector this pointer leads to; a test runs frames, then compares the lines with the exact
// order it expects. The fixture points it at its own events vector and sets it back to null when
// it goes. Physics steps depend on the clock, which runs on between RunFrames calls, so the number
// of frames already run decides whether FixedUpdate shows up.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    // The null check matters at teardown: the fixture clears the journal and its events vector
    // dies before the base class part, which holds the runner, is destroyed. Components still
    // alive then get their OnDisable and OnDestroy with nowhere to write.
    void Note(const char* what) {
        if (journal) journal->push_back(name_ + "." + what);
    }
    std::string name_;
};

// The journal is one global pointer, so only one fixture at a time can record. Clearing events
// between steps lets a test compare just the callbacks of the next step.
class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { journal = &events; }
    ~LifecycleTest() override { journal = nullptr; }
    std::vector<std::string> events;
};

using ::testing::ElementsAre;

TEST_F(LifecycleTest, FirstFrameRunsStartBeforePhysicsAndUpdate) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>("a");
    EXPECT_THAT(events, ElementsAre("a.Awake", "a.OnEnable"));
    events.clear();
    // A 1/60 s frame holds no physics step yet; the second frame's clock passes 0.02 s.
    Runner().RunFrames(2);
    EXPECT_THAT(events, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate",
                                    "a.Update", "a.LateUpdate"));
}

// Callbacks go parent first on disable and enable, but OnDestroy goes child first, so a parent is
// still there while its children are being destroyed.
TEST_F(LifecycleTest, DeactivationFollowsHierarchyAndDestructionTakesChildren) {
    GameObject* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>("p");
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>("c");
    Runner().RunFrames(1);
    events.clear();

    parent->SetActive(false);
    EXPECT_THAT(events, ElementsAre("p.OnDisable", "c.OnDisable"));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Only the inherited state changed; the child keeps its own flag, which is why activating the
    // parent brings it back.
    EXPECT_TRUE(child->ActiveSelf());
    events.clear();
    parent->SetActive(true);
    EXPECT_THAT(events, ElementsAre("p.OnEnable", "c.OnEnable"));
    events.clear();

    Ref<GameObject> childRef(child);
    GameObject::Destroy(parent);
    EXPECT_TRUE(childRef);  // deferred to the end of the frame
    Runner().RunFrames(1);
    EXPECT_FALSE(childRef);
    // An object marked for destruction still gets the whole frame. FixedUpdate is here because
    // this is the second frame: 2/60 s is past the 0.02 s step.
    EXPECT_THAT(events, ElementsAre("p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update",
                                    "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                                    "c.OnDestroy", "p.OnDestroy"));
}

TEST_F(LifecycleTest, TheEndOfTheLoopIsAQuitHeardByAllBeforeAnythingIsDestroyed) {
    GameObject::Create("a")->AddComponent<Recorder>("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>("b");
    GameObject::DontDestroyOnLoad(b);
    GameObject* asleep = GameObject::Create("z");
    asleep->AddComponent<Recorder>("z");
    // It was active when the component was added, so it has woken and now been disabled. It
    // therefore misses the quit callback and gets OnDestroy without a second OnDisable.
    asleep->SetActive(false);
    Runner().RunFrames(1);
    events.clear();
    // Destroying the runner here, while the journal is still set, makes the shutdown callbacks
    // visible. The persistent b goes last, although it was created before z.
    runner_.reset();
    EXPECT_THAT(events, ElementsAre("a.OnApplicationQuit", "b.OnApplicationQuit", "a.OnDisable",
                                    "a.OnDestroy", "z.OnDestroy", "b.OnDisable", "b.OnDestroy"));
}

TEST_F(LifecycleTest, AnInterruptEndsTheLoopAfterTheFrameInProgress) {
    Application::QuitOnSignals();
    // raise returns only after the handler has run, so the flag can be checked at once. The engine
    // itself takes notice during the next frame.
    std::raise(SIGTERM);
    EXPECT_TRUE(Application::QuitSignalled());
    EXPECT_FALSE(GetEngine().QuitRequested());
    Runner().RunFrames(1);
    EXPECT_TRUE(GetEngine().QuitRequested());
    EXPECT_TRUE(log_.Contains("Interrupted: the run ends after frame 1"));
    // The flag is process-wide state and would otherwise end the loop of a later test.
    Application::ResetForTests();  // the handler went with the signal; the flag goes too
    EXPECT_FALSE(Application::QuitSignalled());
}

// Adding a component to an inactive object puts off even Awake, and frames that pass meanwhile
// change nothing.
TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("o");
    Runner().RunFrames(1);
    EXPECT_TRUE(events.empty());
    o->SetActive(true);
    Runner().RunFrames(1);
    EXPECT_THAT(events, ElementsAre("o.Awake", "o.OnEnable", "o.Start", "o.FixedUpdate", "o.Update",
                                    "o.LateUpdate"));
}

// Unlike an inactive object, an active one wakes its component on addition. Disabling it before
// its first frame postpones Start, which then follows the second OnEnable; Awake is not repeated.
TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsStart) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("o");
    r->SetEnabled(false);
    Runner().RunFrames(1);
    EXPECT_THAT(events, ElementsAre("o.Awake", "o.OnEnable", "o.OnDisable"));
    events.clear();
    r->SetEnabled(true);
    Runner().RunFrames(1);
    EXPECT_THAT(events,
                ElementsAre("o.OnEnable", "o.Start", "o.FixedUpdate", "o.Update", "o.LateUpdate"));
}

// Components with only some of the per-frame callbacks.
class UpdateOnly : public Component {
public:
    explicit UpdateOnly(std::string name) : name_(std::move(name)) {}
    // Writes to the journal without a null check, so frames holding this component must run while
    // the fixture is alive.
    void Update() override { journal->push_back(name_ + ".Update"); }

private:
    std::string name_;
};

class LateOnly : public Component {
public:
    explicit LateOnly(std::string name) : name_(std::move(name)) {}
    void LateUpdate() override { journal->push_back(name_ + ".LateUpdate"); }

private:
    std::string name_;
};

// Order is per component, not per object: x holds both kinds, yet z.Update comes before
// x.LateUpdate because one pass finishes before the next begins.
TEST_F(LifecycleTest, PassesKeepTheOrderOfAdditionWhileComponentsComeAndGo) {
    // Each pass drops what lacks its callback; what is left keeps its order, also after a
    // destruction (at the end of the next frame) and additions between frames.
    GameObject* x = GameObject::Create("x");
    x->AddComponent<UpdateOnly>("x");
    x->AddComponent<LateOnly>("x");
    GameObject* y = GameObject::Create("y");
    y->AddComponent<LateOnly>("y");
    GameObject* z = GameObject::Create("z");
    z->AddComponent<UpdateOnly>("z");
    Runner().RunFrames(2);
    EXPECT_THAT(events, ElementsAre("x.Update", "z.Update", "x.LateUpdate", "y.LateUpdate",
                                    "x.Update", "z.Update", "x.LateUpdate", "y.LateUpdate"));
    events.clear();
    GameObject::Destroy(y);
    GameObject::Create("w")->AddComponent<LateOnly>("w");
    // z is older than w, but this component is added after w's, so z.LateUpdate comes after
    // w.LateUpdate.
    z->AddComponent<LateOnly>("z");
    Runner().RunFrames(2);
    // y still appears in the first of the two frames and is missing from the second.
    EXPECT_THAT(events, ElementsAre("x.Update", "z.Update", "x.LateUpdate", "y.LateUpdate",
                                    "w.LateUpdate", "z.LateUpdate", "x.Update", "z.Update",
                                    "x.LateUpdate", "w.LateUpdate", "z.LateUpdate"));
}

// Appending a component when it starts would put late.Update after early.Update; the place has to
// come from when it was added.
TEST_F(LifecycleTest, AComponentThatStartsLateTakesItsPlaceInTheOrderOfAddition) {
    // The passes hold only started components; one that waited on an inactive object comes in
    // before those added after it.
    GameObject* late = GameObject::Create("late");
    late->SetActive(false);
    late->AddComponent<UpdateOnly>("late");
    GameObject* early = GameObject::Create("early");
    early->AddComponent<UpdateOnly>("early");
    early->AddComponent<LateOnly>("early");
    Runner().RunFrames(1);
    EXPECT_THAT(events, ElementsAre("early.Update", "early.LateUpdate"));
    events.clear();
    late->SetActive(true);
    Runner().RunFrames(2);
    EXPECT_THAT(events, ElementsAre("late.Update", "early.Update", "early.LateUpdate",
                                    "late.Update", "early.Update", "early.LateUpdate"));
}

TEST_F(LifecycleTest, TemplateTreeIsBuiltBeforeAnyPartWakes) {
    ObjectTemplate tmpl("Pair", [](GameObject& root) {
        root.AddComponent<Recorder>("root");
        GameObject* kid = GameObject::Create("kid", &root);
        kid->AddComponent<Recorder>("kid");
    });
    // The parts wake within this call, with no frame needed, and the new root takes the template's
    // name.
    GameObject* made = GameObject::Instantiate(tmpl, {1, 2, 0}, 90);
    EXPECT_EQ(made->Name(), "Pair");
    EXPECT_THAT(events, ElementsAre("root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"));
    EXPECT_FLOAT_EQ(made->transform().Position().x, 1);
    EXPECT_FLOAT_EQ(made->transform().Rotation(), 90);
}

// The Ref turns false once the object is gone, so it can be tested where the raw pointer could not
// be used. The two runs add up to 0.45 s, short of the delay, and then 0.55 s, past it.
TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* o = GameObject::Create("o");
    Ref<GameObject> ref(o);
    GameObject::Destroy(o, 0.5f);
    Runner().RunSeconds(0.45);
    EXPECT_TRUE(ref);
    Runner().RunSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SearchByNameSkipsInactiveAndTagsKeepCreationOrder) {
    GameObject* first = GameObject::Create("Ball");
    GameObject* second = GameObject::Create("Ball");
    GameObject* third = GameObject::Create("Other");
    // Tags are given out of creation order, and first is then tagged again last, so a list kept in
    // tagging order would give third, second, first.
    for (GameObject* g : {third, first, second})
        g->SetTag("Ball");
    first->SetTag("Untagged");
    first->SetTag("Ball");
    first->SetActive(false);
    EXPECT_EQ(GameObject::Find("Ball"), second);
    // Unlike Find, the tag searches include the inactive object.
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Ball"), ElementsAre(first, second, third));
    EXPECT_EQ(GameObject::FindWithTag("Ball"), first);
}

// A load replaces ordinary objects and leaves those marked with DontDestroyOnLoad. The raw keeper
// pointer is compared at the end to show that it is the same object, not a new one of that name.
TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    SceneManager::RegisterScene("Next", [](Scene&) { GameObject::Create("fresh"); });
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Recorder>("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> gone(GameObject::Create("gone"));
    int loaded = 0;
    auto connection = SceneManager::SceneLoaded().Connect([&](Scene& s) {
        EXPECT_EQ(s.Name(), "Next");
        ++loaded;
    });
    SceneManager::LoadScene("Next");
    Runner().RunFrames(2);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(gone);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
}

// While activation is held back, the scene's builder does not run, so its object cannot be found
// however many frames pass.
TEST_F(LifecycleTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::RegisterScene("Held", [](Scene&) { GameObject::Create("held-object"); });
    auto op = SceneManager::LoadSceneAsync("Held");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    Runner().RunFrames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(GameObject::Find("held-object"), nullptr);
    op->SetAllowSceneActivation(true);
    Runner().RunFrames(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(GameObject::Find("held-object"), nullptr);
    // An unregistered name gives a null operation and a logged error, so callers must check the
    // result before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log_.Contains("Nowhere", LogType::Error));
}

}  // namespace
