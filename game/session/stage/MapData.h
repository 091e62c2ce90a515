#pragma once
// MapData: the root of a stage ("maps/" + song id, built by StageBuilder). It names the three
// characters, the judgement labels, the short scenes played at the start, at the end and on
// losing, and the stage's own tap area and tile templates when it has them.
//
// The stage root slides sideways for the camera focus (CameraFocus.h); everything of the stage
// is under it, except the conversation boxes, which live on their own screen canvas and are
// destroyed with the stage.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Wiring.h"
#include "engine/render/TextMesh.h"
#include "game/session/stage/Character.h"

namespace brindle {

// The judgement label effect's parts: one label object per judgement (a badge picture) and
// the text written over it, with the colour of each judgement's text. The session's label
// effect plays them.
// The judgement labels: one badge per judgement carrying its word ("PERFECT") between the
// badge's end stars, and beside the badge the PERFECT streak, " x3" (mainText, over a shadow).
struct JudgementLabels {
    engine::Ref<engine::GameObject> root;  // at the label's height, centred over the lanes
    engine::Ref<engine::GameObject> gTextPerfect, gTextGood, gTextCool, gTextBad;  // hidden
    engine::Ref<engine::TextMesh> mainText;        // the streak, " x3"
    engine::Ref<engine::TextMesh> mainTextShadow;  // optional: the same text, dark, behind it
    // The streak's colour for each judgement (the words take their badges' own colours).
    engine::Color colorEffectPerfect = engine::Color::White();
    engine::Color colorEffectGood = engine::Color::White();
    engine::Color colorEffectCool = engine::Color::White();
    engine::Color colorEffectBad = engine::Color::White();
};

class MapData : public engine::Component {
public:
    engine::Ref<Character> myPlayer;          // the player's singer
    engine::Ref<Character> opPlayer;          // the opponent singer
    engine::Ref<Character> girlFriendPlayer;  // optional: only bobs to the beat
    JudgementLabels textScoreBonusEffect;
    std::vector<engine::Ref<engine::GameObject>> listStartAnimation;  // played in order
    std::vector<engine::Ref<engine::GameObject>> listEndAnimation;
    std::vector<engine::Ref<engine::GameObject>> listLoseAnimation;
    // Template names; empty when the stage uses the session's own.
    std::string tapArea;
    std::string shortNote;
    std::string longNote;
    engine::Color clearColor = engine::Color::Black();  // behind the stage on wide windows

    // Objects the stage owns outside its tree (its conversation canvases).
    std::vector<engine::Ref<engine::GameObject>> ownedRoots;

    // The player plays the opponent's part: the two singers change places (each foot on the
    // other's foot point), are mirrored and take each other's draw order, and myPlayer and
    // opPlayer are exchanged.
    void SwapCharacter();

    void OnDestroy() override;
    void CheckWiring(engine::Wiring& w) const override;
};

}  // namespace brindle
