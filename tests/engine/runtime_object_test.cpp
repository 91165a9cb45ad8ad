// Objects and components: lifecycle order, activation, deferred destruction, weak refs, lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"

namespace engine {
namespace {

// One log shared by all probes of a test, which is what makes the order between different objects
// checkable. The fixture empties it before each test.
std::vector<std::string> calls;

// Records every lifecycle call as "<label>.<call>".
class Probe : public Component {
  public:
    explicit Probe(std::string label = "P") : label_(std::move(label)) {}
    std::string label_;
    // Optional per-probe behaviour, run after the call has been recorded, so the log entry is
    // there even if the function throws.
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;

  protected:
    void Awake() override {
        calls.push_back(label_ + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { calls.push_back(label_ + ".OnEnable"); }
    void Start() override { calls.push_back(label_ + ".Start"); }
    void FixedUpdate() override { calls.push_back(label_ + ".FixedUpdate"); }
    void Update() override {
        calls.push_back(label_ + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { calls.push_back(label_ + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label_ + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label_ + ".OnDestroy"); }
};

class Other : public Component {};

class ObjectTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
    // Keeps only the calls that are not per-frame updates.
    static std::vector<std::string> Transitions() {
        std::vector<std::string> out;
        for (auto& c : calls) {
            // The leading dot matters: .Update does not match P.LateUpdate, so the three suffixes
            // are tested separately.
            if (c.ends_with(".Update") || c.ends_with(".LateUpdate") || c.ends_with(".FixedUpdate")) continue;
            out.push_back(c);
        }
        return out;
    }
    TestRuntime rt;
};

using V = std::vector<std::string>;

TEST_F(ObjectTest, LifecycleRunsInEngineOrder) {
    GameObject* o = GameObject::Create("A");
    o->AddComponent<Probe>("A");
    // Awake and OnEnable run inside AddComponent; Start waits for the first frame, just before the
    // first Update.
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable"}));
    calls.clear();
    rt.Step(2);  // 1/60 s frames: the second frame crosses the first 0.02 s fixed step
    EXPECT_EQ(calls, (V{"A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    calls.clear();
    Destroy(o);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    rt.Step();
    EXPECT_EQ(Transitions(), (V{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(calls.back(), "A.OnDestroy") << "destroyed after the frame's updates";
}

TEST_F(ObjectTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* o = GameObject::Create("A");
    o->SetActive(false);
    Probe* p = o->AddComponent<Probe>("A");
    rt.Step(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(p->isActiveAndEnabled());
    o->SetActive(true);
    // Both calls are made inside SetActive, so they are there before another frame runs; Start
    // then lands at index 2 in the next one.
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable"}));
    rt.Step();
    EXPECT_EQ(calls[2], "A.Start");
}

TEST_F(ObjectTest, ActivationCascadesThroughChildren) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    GameObject* hiddenChild = GameObject::Create("Hidden", parent);
    hiddenChild->SetActive(false);
    parent->AddComponent<Probe>("P");
    child->AddComponent<Probe>("C");
    // Its object is inactive, so Awake is put off. That is why H is missing from the checks below
    // until the object itself is switched on.
    hiddenChild->AddComponent<Probe>("H");
    calls.clear();

    parent->SetActive(false);
    // Parent before child, and H gets no OnDisable since it was not enabled. The child keeps its
    // own flag; it is inactive only through the parent.
    EXPECT_EQ(calls, (V{"P.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    calls.clear();

    parent->SetActive(false);  // no change, no calls
    EXPECT_TRUE(calls.empty());

    parent->SetActive(true);
    EXPECT_EQ(calls, (V{"P.OnEnable", "C.OnEnable"})) << "the hidden child stays asleep";
    calls.clear();

    hiddenChild->SetActive(true);
    EXPECT_EQ(calls, (V{"H.Awake", "H.OnEnable"}));
}

TEST_F(ObjectTest, DisabledComponentSkipsUpdatesAndPairsEnableCalls) {
    GameObject* o = GameObject::Create("A");
    Probe* p = o->AddComponent<Probe>("A");
    rt.Step();
    calls.clear();
    p->SetEnabled(false);
    p->SetEnabled(false);
    rt.Step(3);
    EXPECT_EQ(calls, (V{"A.OnDisable"}));
    calls.clear();
    p->SetEnabled(true);
    rt.Step();
    EXPECT_EQ(Transitions(), (V{"A.OnEnable"}));
    // A component disabled before its first frame starts only when enabled.
    GameObject* b = GameObject::Create("B");
    Probe* q = b->AddComponent<Probe>("B");
    // B has already had Awake and OnEnable from AddComponent. Disabling it before a frame holds
    // back Start, which comes with the first frame after it is enabled again.
    q->SetEnabled(false);
    calls.clear();
    rt.Step(2);
    for (auto& c : calls) EXPECT_FALSE(c.starts_with("B.")) << c;
    q->SetEnabled(true);
    rt.Step();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "B.Start"), calls.end());
}

TEST_F(ObjectTest, DestroyTakesChildrenAndClearsRefs) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    root->AddComponent<Probe>("R");
    Probe* cp = child->AddComponent<Probe>("C");
    Ref<GameObject> rootRef = root;
    Ref<GameObject> childRef = child;
    Ref<Probe> probeRef = cp;
    // A ref to the base type built from the derived one must track the same object and go empty
    // with it.
    Ref<Component> asBase = probeRef;
    calls.clear();

    // Destroying marks the whole subtree at once but removes it at the end of the frame. The
    // objects have not had a frame yet, so Start still runs. Then OnDisable goes to root and child
    // before either gets OnDestroy, parent first in both rounds, and the refs turn empty.
    Destroy(root);
    Destroy(root);  // twice is harmless
    EXPECT_TRUE(root->IsDestroying());
    EXPECT_TRUE(child->IsDestroying());
    EXPECT_TRUE(rootRef) << "still there until the end of the frame";
    rt.Step();
    EXPECT_EQ(Transitions(),
              (V{"R.Start", "C.Start", "R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}))
        << "a destroyed object still has the rest of its frame";
    EXPECT_FALSE(rootRef);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
    Destroy(static_cast<GameObject*>(nullptr));
}

TEST_F(ObjectTest, DestroyComponentLeavesObject) {
    GameObject* o = GameObject::Create("A");
    Probe* p = o->AddComponent<Probe>("A");
    o->AddComponent<Other>();
    Ref<Probe> ref = p;
    calls.clear();
    Destroy(p);
    EXPECT_EQ(o->GetComponent<Probe>(), p) << "usable until the end of the frame";
    // The component goes alone: its object and the Other beside it stay, which leaves a count of
    // 1.
    rt.Step();
    EXPECT_EQ(Transitions(), (V{"A.Start", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_NE(o->GetComponent<Other>(), nullptr);
    EXPECT_EQ(o->componentCount(), 1u);
}

TEST_F(ObjectTest, OnDestroyMayDestroyOthersInTheSameFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Ref<GameObject> bRef = b;
    struct Chain : Component {
        GameObject* next = nullptr;
        // Runs while end-of-frame destruction is under way. The object it adds must be handled
        // before that frame is over, as the test steps just once.
        void OnDestroy() override { Destroy(next); }
    };
    a->AddComponent<Chain>()->next = b;
    Destroy(a);
    rt.Step();
    EXPECT_FALSE(bRef);
}

TEST_F(ObjectTest, ComponentsAddedDuringUpdateStartNextFrame) {
    GameObject* o = GameObject::Create("A");
    Probe* p = o->AddComponent<Probe>("A");
    p->onUpdate = [](Probe& self) {
        self.onUpdate = nullptr;
        self.gameObject()->AddComponent<Probe>("B");
    };
    // B joins while the frame's updates are being run. It must be left out of the rest of this
    // frame, both Update and LateUpdate, and get its Start before its first Update in the next.
    rt.Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.Update"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.LateUpdate"), 0);
    calls.clear();
    rt.Step();
    auto start = std::find(calls.begin(), calls.end(), "B.Start");
    auto update = std::find(calls.begin(), calls.end(), "B.Update");
    ASSERT_NE(start, calls.end());
    EXPECT_LT(start, update);
}

TEST_F(ObjectTest, ExceptionInUpdateIsLoggedAndOthersRun) {
    LogCapture log;
    GameObject* o = GameObject::Create("Boom");
    Probe* p = o->AddComponent<Probe>("A");
    p->onUpdate = [](Probe&) { throw std::runtime_error("kaboom"); };
    // Created after the failing object, so its Update shows that the pass carries on past the
    // exception.
    GameObject::Create("Next")->AddComponent<Probe>("N");
    rt.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kaboom"));
    EXPECT_TRUE(log.Contains("Boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "N.Update"), calls.end());
}

TEST_F(ObjectTest, ComponentSeesItsObjectFromConstruction) {
    struct Early : Component {
        GameObject* seen;
        // gameObject() is read in the constructor, so AddComponent must make the owner known
        // before the component is constructed.
        Early() : seen(gameObject()) {}
    };
    GameObject* o = GameObject::Create("A");
    EXPECT_EQ(o->AddComponent<Early>()->seen, o);
}

TEST_F(ObjectTest, ComponentLookupsInHierarchy) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    Probe* rootProbe = root->AddComponent<Probe>("R");
    Other* midOther = mid->AddComponent<Other>();
    Probe* leafProbe = leaf->AddComponent<Probe>("L");
    Probe* leafProbe2 = leaf->AddComponent<Probe>("L2");

    EXPECT_EQ(leaf->GetComponent<Probe>(), leafProbe);
    EXPECT_EQ(leaf->GetComponents<Probe>(), (std::vector<Probe*>{leafProbe, leafProbe2}));
    // Asking for the base type matches any component, so the first one added comes back.
    EXPECT_EQ(leaf->GetComponent<Component>(), leafProbe);
    EXPECT_EQ(leaf->GetComponent<Other>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Other>(), midOther);
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(), leafProbe);
    // The search covers the object itself as well: R, L and L2 make 3.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 3u);
    EXPECT_EQ(leaf->GetComponentInParent<Other>(), midOther);
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), leafProbe) << "itself first";
    EXPECT_EQ(leafProbe->GetComponent<Probe>(), leafProbe);

    // Leaf is now inactive through mid. Searches without the true argument skip both, so from root
    // just R is found, and the parent search from leaf passes over leaf's own probe and goes up to
    // root.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Other>(true), midOther);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 3u);
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), rootProbe);
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(true), leafProbe);
}

TEST_F(ObjectTest, FindByPath) {
    Scene* museum = nullptr;
    // The builder runs during LoadScene. Objects made with GameObject::Create in it belong to the
    // scene being loaded, as the scene check on btn confirms below.
    SceneManager::RegisterScene("MuseumScene", [&](Scene& s) {
        GameObject* canvas = GameObject::Create("Canvas");
        GameObject* ui = GameObject::Create("MuseumUI", canvas);
        GameObject::Create("CentreBtn", ui);
        // A same-named sibling without the wanted child must not hide the right one.
        GameObject* decoy = s.CreateObject("Canvas");
        GameObject::Create("Other", decoy);
    });
    museum = rt.LoadScene("MuseumScene");
    ASSERT_NE(museum, nullptr);
    GameObject* btn = GameObject::Find("MuseumScene/Canvas/MuseumUI/CentreBtn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->name(), "CentreBtn");
    EXPECT_EQ(btn->scene(), museum);
    EXPECT_EQ(btn->Path(), "Canvas/MuseumUI/CentreBtn");

    struct Case {
        const char* path;
        bool found;
    };
    // The scene name in front is optional, and slashes at either end are ignored. Canvas/Other
    // lives under the second Canvas, so the search must try both same-named roots. A scene name
    // alone is no object, and LoginScene names neither the loaded scene nor a root object.
    for (Case c : {Case{"Canvas/MuseumUI/CentreBtn", true}, Case{"Canvas/Other", true},
                   Case{"/MuseumScene/Canvas/MuseumUI/", true}, Case{"MuseumScene/Canvas/Missing", false},
                   Case{"LoginScene/Canvas/MuseumUI", false}, Case{"MuseumScene", false}, Case{"", false}}) {
        EXPECT_EQ(GameObject::Find(c.path) != nullptr, c.found) << c.path;
    }
    GameObject* ui = btn->parent();
    EXPECT_EQ(ui->parent()->FindChild("MuseumUI/CentreBtn"), btn);
    EXPECT_EQ(ui->FindChild("Nope"), nullptr);

    ui->SetActive(false);
    // An inactive parent hides the button from Find unless the second argument asks for inactive
    // objects too.
    EXPECT_EQ(GameObject::Find("MuseumScene/Canvas/MuseumUI/CentreBtn"), nullptr);
    EXPECT_EQ(GameObject::Find("MuseumScene/Canvas/MuseumUI/CentreBtn", true), btn);
    EXPECT_EQ(ui->parent()->FindChild("MuseumUI/CentreBtn"), btn) << "child lookup sees inactive ones";
}

TEST_F(ObjectTest, FindByTagSeesActiveObjectsOnly) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C");
    b->SetTag("BoundsConfiner");
    c->SetTag("BoundsConfiner");
    EXPECT_EQ(GameObject::FindWithTag("BoundsConfiner"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("BoundsConfiner"), (std::vector<GameObject*>{b, c}));
    // B drops out although its own flag is untouched: deactivating A makes it inactive in the
    // hierarchy.
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("BoundsConfiner"), c);
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
}

TEST_F(ObjectTest, PlacementComposesThroughParents) {
    GameObject* parent = GameObject::Create("P");
    parent->SetLocalPosition({10, 5, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("C", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale, then rotate, then move: (1, 0) times 2 is (2, 0), turned by 90 degrees is (0, 2),
    // plus (10, 5) is (10, 7).
    Vector3 w = child->position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 7, 1e-5);
    EXPECT_FLOAT_EQ(child->rotation(), 90);
    EXPECT_FLOAT_EQ(child->lossyScale().x, 2);

    // The same steps backwards: (12, 5) minus (10, 5) is (2, 0), turned back by 90 degrees is (0,
    // -2), divided by the scale of 2 is (0, -1).
    child->SetPosition({12, 5, 0});
    EXPECT_NEAR(child->localPosition().x, 0, 1e-5);
    EXPECT_NEAR(child->localPosition().y, -1, 1e-5);

    // Re-parenting keeps the world placement by default, or the local one when asked.
    child->SetParent(nullptr);
    EXPECT_NEAR(child->localPosition().x, 12, 1e-5);
    EXPECT_NEAR(child->localPosition().y, 5, 1e-5);
    EXPECT_FLOAT_EQ(child->localRotation(), 90);
    EXPECT_FLOAT_EQ(child->localScale().x, 2);
    child->SetParent(parent, false);
    EXPECT_NEAR(child->localPosition().x, 12, 1e-5);
    EXPECT_EQ(parent->GetChild(0), child);
}

TEST_F(ObjectTest, ReparentingMovesActivationAndRefusesCycles) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    GameObject* o = GameObject::Create("O");
    GameObject* inner = GameObject::Create("Inner", o);
    o->AddComponent<Probe>("O");
    calls.clear();
    // The object's own flag stays set; it turns inactive through its new parent, and moving it
    // back to the root makes it active again.
    o->SetParent(hidden);
    EXPECT_EQ(calls, (V{"O.OnDisable"}));
    EXPECT_FALSE(o->activeInHierarchy());
    o->SetParent(nullptr);
    EXPECT_TRUE(o->activeInHierarchy());

    LogCapture log;
    // inner is a child of o, so this would close a loop. The move is refused with an error, and
    // both parent links stay as they were.
    o->SetParent(inner);
    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_EQ(inner->parent(), o);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "O"));
}

TEST_F(ObjectTest, SiblingOrder) {
    GameObject* p = GameObject::Create("P");
    GameObject* a = GameObject::Create("A", p);
    GameObject* b = GameObject::Create("B", p);
    GameObject* c = GameObject::Create("C", p);
    // C moves in front: C, A, B. Sending A last then gives C, B, A, which puts B at index 1.
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(p->GetChild(1), a);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    EXPECT_EQ(b->GetSiblingIndex(), 1u);
    // 99 is past the end and is cut back to the last place, giving C, A, B. Reading a child past
    // the end gives null instead.
    b->SetSiblingIndex(99);
    EXPECT_EQ(p->GetChild(2), b);
    EXPECT_EQ(p->GetChild(5), nullptr);
}

}  // namespace
}  // namespace engine
