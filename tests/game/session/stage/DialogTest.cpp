// Conversation boxes: lines and speakers, typing letter by letter, taps that complete a line or
// move on, the end, random lines, missing and empty conversations, and a real tap on a box
// built from a stage entry. The conversations live in an assets folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/ui/UIFactory.h"
#include "game/session/stage/Dialog.h"
#include "game/session/stage/StageBuilder.h"
#include "tests/game/support/SilentAudio.h"

namespace brindle::test {
namespace {

// Takes a conversation from its raw text to its end. Parsing is checked alone first; the fixture
// then writes small conversation files, builds a bare box with two portraits and a text, and
// records the sounds it asks for. Load opens the box on its first line, engine steps type the
// letters, and Skip completes the line or moves on until the box hides and the callback runs. The
// last test drives the same path with a finger on a box from the stage builder.
TEST(DialogLines, SpeakerAndText) {
    // A speaker needs a colon after the first character. In ":dad:" the first character is dropped
    // and the name runs to the next colon; ":alone" has no second one, so just its leading colon
    // goes and the rest is text. A line with no colon keeps its first letter.
    struct Case {
        const char* line;
        const char* speaker;
        const char* text;
        bool opponent;
    } cases[] = {
        {":dad:Chào nhóc!", "dad", "Chào nhóc!", true},
        {":bim:Giờ là 3:15 rồi", "bim", "Giờ là 3:15 rồi", false},  // later colons are text
        {"-dad:<b>Hi</b>", "dad", "<b>Hi</b>", true},               // any leading character
        {"A line without a colon", "", "A line without a colon", false},
        {":alone", "", "alone", false},
        {":dad:", "dad", "", true},
    };
    for (const auto& c : cases) {
        const Dialog::Line l = Dialog::ParseLine(c.line);
        EXPECT_EQ(l.speaker, c.speaker) << c.line;
        EXPECT_EQ(l.text, c.text) << c.line;
        EXPECT_EQ(l.isOpponent, c.opponent) << c.line;
    }
    // The carriage return is dropped, and neither the blank line nor the final line feed makes an
    // entry.
    EXPECT_EQ(Dialog::SplitLines(":dad:a\r\n\n:bim:b\n"),
              (std::vector<std::string>{":dad:a", ":bim:b"}));
    EXPECT_TRUE(Dialog::SplitLines("").empty());
}

// Writes the calls down in order, as short words, so that a test can compare whole sequences. The
// list belongs to the fixture and is used without a null check, so it has to be set before the
// first sound.
class AudioLog : public SilentAudio {
public:
    std::vector<std::string>* sounds = nullptr;
    void PlayBGMusic(const std::string& t) override { sounds->push_back("play " + t); }
    void SetBGMLoop(bool on) override { sounds->push_back(on ? "loop" : "once"); }
    void StopBGM() override { sounds->push_back("stop"); }
    void PlaySFX(const std::string& e, const std::string& = "") override {
        sounds->push_back("sfx " + e);
    }
};

class DialogTest : public ::testing::Test {
protected:
    // The order counts: the assets path is set before any Load, the sound list before the audio is
    // registered, and the box is hidden last, so that Load itself has to open it.
    DialogTest() {
        assets = h.dataDir() + "-assets";
        engine::Paths::SetAssetsPath(assets);
        Write("chat", ":dad:Hello there\n:bim:Hi!\n");  // the final line feed is no line
        Write("three", ":dad:One\n:bim:Two\n:dad:Three");
        Write("blank", "\n\n");
        // The game's audio manager as the box reaches it, recording what it is asked.
        auto* audio = engine::GameObject::Create("Audio")->AddComponent<AudioLog>();
        audio->sounds = &sounds;
        IAudioBase::Register(audio, audio);

        auto* root = engine::GameObject::Create("Dialog");
        op = engine::GameObject::Create("Op", root);
        me = engine::GameObject::Create("Me", root);
        dialog = root->AddComponent<Dialog>();
        dialog->opPlayer = op;
        dialog->myPlayer = me;
        dialog->dialogText = engine::GameObject::Create("Text", root)->AddComponent<engine::Text>();
        root->SetActive(false);
    }
    // The assets path is shared by the whole process, so it is put back before the folder goes; a
    // later test would otherwise look in a folder that no longer exists.
    ~DialogTest() override {
        engine::Paths::SetAssetsPath("");
        std::filesystem::remove_all(assets);
    }
    // A void helper, because ASSERT_TRUE returns from the function it stands in and so cannot be
    // used in a constructor. A failed write ends the helper, not the test.
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::Files::WriteText(assets + "/maps/" + name + "Dialogue.txt", text));
    }
    const std::string& Shown() const { return dialog->dialogText->text; }
    bool Open() const { return dialog->gameObject()->activeSelf(); }

    engine::Harness h;
    std::string assets;
    std::vector<std::string> sounds;
    engine::GameObject *op = nullptr, *me = nullptr;
    Dialog* dialog = nullptr;
    int completed = 0;
};

TEST_F(DialogTest, TypesEachLineAndATapCompletesItThenMovesOn) {
    //  line 0  H-e-l-l-o- -t-h-e-r-e      (0.05 s a letter)
    //  taps        ^complete  ^next line  ...  ^end
    dialog->Load("maps/chatDialogue", [this] { ++completed; });
    EXPECT_TRUE(Open());
    EXPECT_TRUE(op->activeSelf());
    EXPECT_FALSE(me->activeSelf());
    EXPECT_EQ(sounds, (std::vector<std::string>{"play pixelText", "loop"}));
    // Two letters' worth of time. One to three are accepted, as the frame on which a letter falls
    // may differ by one either way.
    h.StepSeconds(0.1);
    EXPECT_TRUE(dialog->isTyping());
    EXPECT_GE(Shown().size(), 1u);
    EXPECT_LE(Shown().size(), 3u);
    EXPECT_EQ(std::string("Hello there").rfind(Shown(), 0), 0u) << "a start of the line";

    // The first tap during typing fills in the line and stops the typing sound; the talk index
    // does not move.
    dialog->Skip();
    EXPECT_EQ(Shown(), "Hello there");
    EXPECT_EQ(dialog->currentTalk, 0) << "the same line, completed";
    EXPECT_FALSE(dialog->isTyping());
    EXPECT_EQ(sounds.back(), "stop");

    dialog->Skip();
    EXPECT_EQ(dialog->currentTalk, 1);
    EXPECT_FALSE(op->activeSelf());
    EXPECT_TRUE(me->activeSelf());
    h.StepSeconds(0.2);  // three letters: 0.15 s
    EXPECT_EQ(Shown(), "Hi!");
    EXPECT_FALSE(dialog->isTyping());
    EXPECT_EQ(sounds.back(), "stop") << "the typing sound stops with the typing";
    EXPECT_EQ(completed, 0);

    // The last line is fully typed, so this tap has nothing left to complete and closes the box.
    dialog->Skip();
    EXPECT_FALSE(Open());
    EXPECT_EQ(completed, 1);
    dialog->Skip();
    EXPECT_EQ(completed, 1) << "the callback runs once";
}

TEST_F(DialogTest, RandomTextShowsOneLineOfTheFileThenEnds) {
    // A fixed seed makes the pick the same from run to run, yet the test accepts any of the three
    // lines, so it does not depend on the generator's sequence.
    engine::Random::InitState(3);
    dialog->isRandomText = true;
    dialog->Load("maps/threeDialogue", [this] { ++completed; });
    ASSERT_EQ(dialog->conversation.size(), 1u);
    const std::string& line = dialog->conversation[0];
    EXPECT_TRUE(line == ":dad:One" || line == ":bim:Two" || line == ":dad:Three") << line;
    // The longest line has five letters, 0.25 s of typing, so after a second the tap ends the talk
    // instead of completing the line.
    h.StepSeconds(1);
    dialog->Skip();
    EXPECT_FALSE(Open());
    EXPECT_EQ(completed, 1);
}

TEST_F(DialogTest, ANamedTextReplacesTheCallersName) {
    // Given without the "maps/" folder, and still found there: three lines come back, not the two
    // of the chat file the caller names.
    dialog->dialogTextId = "threeDialogue";
    dialog->Load("maps/chatDialogue", nullptr);
    EXPECT_EQ(dialog->conversation.size(), 3u);
}

TEST_F(DialogTest, AMissingConversationEndsAtOnceWithoutItsCallback) {
    // Shown first, so that the hidden box below is the work of the failed Load and not the state
    // it began in.
    dialog->gameObject()->SetActive(true);
    dialog->Load("maps/noneDialogue", [this] { ++completed; });
    EXPECT_TRUE(
        h.log().Contains(engine::LogLevel::Error, "Error load text assets maps/noneDialogue"));
    EXPECT_FALSE(Open());
    EXPECT_EQ(completed, 0);
}

TEST_F(DialogTest, AConversationWithoutLinesEndsHidden) {
    // A file that exists but holds no lines counts as a finished conversation and runs the
    // callback, unlike a missing file, which just logs an error.
    dialog->Load("maps/blankDialogue", [this] { ++completed; });
    EXPECT_FALSE(Open()) << "the caller waits for the box to hide";
    EXPECT_EQ(completed, 1);
}

TEST_F(DialogTest, ATapOnTheBoxOfAStageSkipsAndClicks) {
    // The event system and the scripted finger have to be there before the box is tapped, since
    // this test goes through the input path and does not call Skip itself.
    engine::UI::CreateEventSystem();
    auto& input = engine::InstallScriptedInput(h);
    const nlohmann::json entry = {
        {"kind", "dialog"},
        {"box", {{"anchor", {0.5, 0}}, {"position", {0, 150}}, {"size", {520, 220}}}},
        {"text", {{"anchor", {0.5, 0}}, {"position", {0, 156}}, {"size", {440, 150}}}},
        {"opPlayer", {{"position", {-150, 330}}, {"size", {180, 180}}}},
        {"myPlayer", {{"position", {150, 330}}, {"size", {180, 180}}}}};
    engine::GameObject* box = StageBuilder::BuildDialog(entry, "test");
    auto* d = box->GetComponent<Dialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(box->activeSelf());
    d->Load("maps/chatDialogue", [this] { ++completed; });
    h.Step();
    ASSERT_TRUE(d->isTyping());

    // Drops the music start and the loop call, so that the list holds what the tap causes and
    // nothing else.
    sounds.clear();
    input.PressFingerNext(0, {270, 960 - 150});  // the box's middle, pixels from the top
    h.Step();
    // Press and release are fed on separate steps, as a real tap would arrive. The expected list
    // has one stop and one click, so the whole gesture counts as a single skip.
    input.ReleaseFingerNext(0);
    h.Step();
    EXPECT_EQ(d->dialogText->text, "Hello there");
    EXPECT_EQ(sounds, (std::vector<std::string>{"stop", "sfx clickText"}));
}

}  // namespace
}  // namespace brindle::test
