// The host's byte messages in the game states where they matter, the event
// queue, the invitation popup and the inbound native methods.
#include "tests/game/state/StateFixture.h"

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/bridge/NativeMethods.h"

#include <fstream>

namespace {

class MessageTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        control = hGameControl::sharedInstance();
        network = hNetworkMessage::SharedInstance();
        // Drops the host calls recorded during setup, so that tests can compare the complete list
        // of calls.
        host().clear();
    }
    // The value travels as one signed byte, so it must lie between -128 and 127. The third byte is
    // 99 so that it would stand out if it reached an entry's position, which queue() expects to be
    // 0.
    void send(char kind, int value = 0) {
        std::int8_t bytes[3] = {static_cast<std::int8_t>(kind), static_cast<std::int8_t>(value), 99};
        doneGooPlayMessage(bytes, sizeof bytes);
    }
    // The queue as "kind:value" entries.
    std::vector<std::string> queue() const {
        std::vector<std::string> out;
        for (MessageStack* entry : network->m_aReceiveMessage) {
            out.push_back(std::to_string(entry->m_nMessageKind) + ":" + std::to_string(entry->m_nMessageValue));
            EXPECT_EQ(entry->m_nMessagePos, 0);
        }
        return out;
    }
    // Uses the text of the language set at the moment of this call, so the language must not
    // change between sending the message and comparing.
    std::string toastLine(_nationWord word) const {
        return std::string("NetworkJNI.doMsgToast(Ljava/lang/String;)V \"") + control->getNationWord(word) + "\"";
    }
    // Leaves "200:0" and "202:3" in the queue, so a test can tell a message that clears it from
    // one that merely appends or does nothing.
    void fillQueue() {
        send('s');
        send('p', 3);
    }

    hGameControl* control = nullptr;
    hNetworkMessage* network = nullptr;
};

TEST_F(MessageTest, MatchEventsAreQueuedInArrivalOrder) {
    send('s');
    send('p', 1);
    send('p', 20);
    send('p', -5); // the value byte is signed
    EXPECT_EQ(queue(), (std::vector<std::string>{"200:0", "202:1", "202:20", "202:-5"}));
    EXPECT_TRUE(host().calls().empty());
    // 'x' empties the queue and adds no entry of its own.
    send('x');
    EXPECT_TRUE(queue().empty());
}

// Each case starts with the two entries of fillQueue. A single expected entry means that the
// message cleared them before adding its own; both entries still there mean that it was ignored.
// In a Multi match 'z' gives 204 during Play and Between but 207 on Ready and Result.
TEST_F(MessageTest, OpponentLeavingDependsOnKindAndOrder) {
    struct Case {
        char letter;
        _gameKind kind;
        _gameOrder order;
        std::vector<std::string> queue;
        std::vector<std::string> requests;
        bool toast;
    };
    const std::vector<Case> cases = {
        {'z', eGameKind_MultiPlay, eGameOrder_Play, {"204:0"}, {"59 0 0"}, true},
        {'z', eGameKind_MultiPlay, eGameOrder_Between, {"204:0"}, {"59 0 0"}, true},
        {'z', eGameKind_MultiPlay, eGameOrder_Result, {"207:0"}, {"59 0 0"}, true},
        {'z', eGameKind_MultiPlay, eGameOrder_Ready, {"207:0"}, {"59 0 0"}, true},
        {'z', eGameKind_MainMenu, eGameOrder_None, {"200:0", "202:3"}, {}, false},
        {'e', eGameKind_MultiPlay, eGameOrder_Play, {"207:0"}, {}, false},
        {'e', eGameKind_MainMenu, eGameOrder_None, {"200:0", "202:3"}, {}, false},
        {'u', eGameKind_MainMenu, eGameOrder_None, {"207:0"}, {}, true},
        {'u', eGameKind_MultiPlay, eGameOrder_Play, {"207:0"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " kind " + std::to_string(c.kind) + " order " +
                     std::to_string(c.order));
        network->m_aReceiveMessage.clear();
        fillQueue();
        // Kind and order must be in place before the letter is sent, because they decide how it is
        // handled.
        control->m_tNowPlayGameKind = c.kind;
        control->m_tGameOrder = c.order;
        host().clear();
        send(c.letter);
        EXPECT_EQ(queue(), c.queue);
        EXPECT_EQ(host().requests(), c.requests);
        std::vector<std::string> toasts;
        // The 'z' message also sends a request to the host, so the toasts are picked out of the
        // recorded lines before comparing.
        for (const std::string& line : host().lines())
            if (line.find("doMsgToast") != std::string::npos)
                toasts.push_back(line);
        if (c.toast)
            EXPECT_EQ(toasts, std::vector<std::string>{toastLine(eNationWord_EnemyExitToast)});
        else
            EXPECT_TRUE(toasts.empty());
    }
}

TEST_F(MessageTest, RematchToastOnlyOnTheResult) {
    // A fixed language lets the toast be compared with its literal text below.
    network->m_nLanguageCode = 7;
    for (_gameOrder order : {eGameOrder_Play, eGameOrder_Ready, eGameOrder_Between, eGameOrder_None}) {
        control->m_tGameOrder = order;
        send('r');
    }
    EXPECT_TRUE(host().calls().empty());
    control->m_tGameOrder = eGameOrder_Result;
    send('r');
    EXPECT_EQ(host().lines(), std::vector<std::string>{
                                  "NetworkJNI.doMsgToast(Ljava/lang/String;)V \"Herausforderer fordert ein anderes "
                                  "Spiel.\""});
}

TEST_F(MessageTest, SignInAsksForTheCloudCopyOnceAndResendsAllClears) {
    control->m_tNowPlayGameKind = eGameKind_MainMenu;
    // One theme with a clear value is enough to see the resend: it produces the single request "76
    // 2 0" at the end of the expected list.
    control->m_aThemeClear[2] = 80;
    send('g', 1);
    EXPECT_TRUE(network->m_bGoogleLogin);
    EXPECT_EQ(
        host().lines(),
        (std::vector<std::string>{
            "NetworkJNI.doJniMessage(III)V 65 1 0", "JniMethods.plusBtn_pos(FFFFFF)V 395.00 0.00 0.00 52.00 1.00 1.00",
            "NetworkJNI.doSaveGame_LoadInfo(ILjava/lang/String;Ljava/lang/String;)V 0 \"SavedGame_GameInfo\" \"" +
                path("SavedGameData.txt") + "\"",
            "NetworkJNI.doJniMessage(III)V 76 2 0"}));

    host().clear();
    send('g', 0);
    EXPECT_FALSE(network->m_bGoogleLogin);
    EXPECT_TRUE(host().calls().empty());

    // With this flag set the cloud copy counts as taken over, so signing in must no longer ask for
    // it.
    control->m_bSavedGame = true;
    send('g', 1);
    for (const std::string& line : host().lines())
        EXPECT_EQ(line.find("doSaveGame_LoadInfo"), std::string::npos);
}

TEST_F(MessageTest, CloudCopyIsTakenOverOnce) {
    // The game saves and uploads a record.
    control->savedGameData_Save(eSaveKind_Time_RightNum, 10);
    // Sign-in: the host is asked for its copy and writes it into the file.
    send('g', 1);
    writeFile("SavedGameData.txt", {{"eSaveKind_Time_RightNum", "64"}, {"eSaveKind_Classic_FoodClear", "12"}});
    send('v', 0);
    EXPECT_TRUE(control->m_bSavedGame);
    // The two file names differ in the case of the first letter: the host's copy was written to
    // the capitalised one, the flag is read from the other.
    EXPECT_EQ(readFile("savedGameData.txt")["bSavedGame"], "1");
    EXPECT_EQ(control->m_nTimeModeRecord, 64);
    EXPECT_EQ(control->m_aThemeClear[1], 12);

    // A later sign-in no longer downloads.
    host().clear();
    send('g', 1);
    for (const std::string& line : host().lines())
        EXPECT_EQ(line.find("doSaveGame_LoadInfo"), std::string::npos);
}

// 0 reloads and takes the copy over, 1 (no cloud copy) takes it over, any
// other value is a failed load that leaves it to be asked for again.
TEST_F(MessageTest, CloudLoadAnswerDecidesTakeOverReloadAndTheNextAsk) {
    struct Case {
        int value;
        bool takenOver;
        int multiPoint;
        bool failureLogged;
    };
    const std::vector<Case> cases = {
        {0, true, 44, false}, {1, true, 0, false}, {2, false, 0, true}, {-1, false, 0, true}, {7, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Undoes the take-over of the previous case. The score is zeroed as well, so 44 afterwards
        // proves that the file was read again.
        control->savedGame_Save(false);
        control->m_nMultiWinScore = 0;
        // The file holds 44 in every case. Answer 1 must still leave the score at 0, which shows
        // that it takes over without reloading.
        writeFile("SavedGameData.txt", {{"eSaveKind_MultiPoint", "44"}});
        clearLog();
        send('v', c.value);
        EXPECT_EQ(control->m_bSavedGame, c.takenOver);
        EXPECT_EQ(readFile("savedGameData.txt")["bSavedGame"], c.takenOver ? "1" : "0");
        EXPECT_EQ(control->m_nMultiWinScore, c.multiPoint);
        EXPECT_EQ(logged("the cloud saved game could not be loaded"), c.failureLogged);
        host().clear();
        // A second sign-in shows the lasting effect of the answer: the host is asked again exactly
        // when the copy was not taken over.
        send('g', 1);
        bool askedAgain = false;
        for (const std::string& line : host().lines())
            if (line.find("doSaveGame_LoadInfo") != std::string::npos)
                askedAgain = true;
        EXPECT_EQ(askedAgain, !c.takenOver);
    }
}

TEST_F(MessageTest, AgreementRoomAndUnknownMessages) {
    send('a');
    EXPECT_TRUE(control->m_bAgree);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_Agree"], "1");
    send('w');
    EXPECT_TRUE(network->m_bMultiEnter);

    // The queue is filled first so that an unknown letter that clears it is noticed as well as one
    // that adds to it.
    fillQueue();
    auto before = queue();
    host().clear();
    for (char kind : {'b', '1', 'A', 'c', 'q', '\x7f'})
        send(kind, 5);
    // 's' would normally queue an event, so an unchanged queue shows that the message was dropped
    // for its length.
    std::int8_t shortMessage[1] = {'s'};
    doneGooPlayMessage(shortMessage, 1);
    EXPECT_EQ(queue(), before);
    EXPECT_TRUE(host().calls().empty());
    EXPECT_TRUE(logged("message of 1 bytes ignored"));
}

TEST_F(MessageTest, NativeMethodsStorePlayerData) {
    doneCountryCode(82);
    doneLangageCode(2);
    doneVerCode("2.3.4");
    doneGooPlayNation("jp");
    EXPECT_EQ(network->m_nNationKind, 82);
    EXPECT_EQ(network->m_nLanguageCode, 2);
    EXPECT_EQ(network->m_sCurrentVer, "2.3.4");
    EXPECT_EQ(network->m_pMeInfo->m_sNation, "jp");
    EXPECT_TRUE(queue().empty());

    doneGooPlayEnemyName("Rival");
    // The opponent's name alone queues nothing. The nation is what queues event 201, so the name
    // has to arrive first to be there when the event is handled.
    EXPECT_TRUE(queue().empty());
    doneGooPlayEnemyNation("br");
    EXPECT_EQ(network->m_pEnemyInfo->m_sName, "Rival");
    EXPECT_EQ(network->m_pEnemyInfo->m_sNation, "br");
    EXPECT_EQ(queue(), std::vector<std::string>{"201:0"});
    // A repeated nation is not filtered out: it queues a second 201.
    doneGooPlayEnemyNation("de");
    EXPECT_EQ(queue(), (std::vector<std::string>{"201:0", "201:0"}));

    // A language code without texts is logged, and getNationWord still returns a usable text, here
    // the English one.
    doneLangageCode(21);
    EXPECT_TRUE(logged("language 21 has no texts"));
    EXPECT_STREQ(control->getNationWord(eNationWord_Exit), "Would you like to\nquit the game?");
}

class InvitationTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        scene = engine::Scene::create();
        mainLayer = engine::Layer::create();
        scene->addChild(mainLayer, 0, kMainLayerTag);
        engine::Director::getInstance()->runWithScene(scene);
        // Runs one frame so that the scene is in place before a test sends its first message.
        engine::Director::getInstance()->runFrame();
    }
    // Pass the in-game layer, or null when no game is running. The hooks capture this fixture, so
    // they must not be called after the test has ended.
    void installHooks(engine::Node* game) {
        hNetworkMessage::InviteHooks hooks;
        hooks.createInvitePopup = [this] {
            ++popupsMade;
            return engine::Layer::create();
        };
        hooks.removeAllPopup = [this](engine::Node* layer) { removeAllPopupOn = layer; };
        hooks.runningGameLayer = [game] { return game; };
        hNetworkMessage::setInviteHooks(hooks);
    }
    void advance(float seconds) { engine::Director::getInstance()->advance(seconds); }

    engine::Scene* scene = nullptr;
    engine::Node* mainLayer = nullptr;
    int popupsMade = 0;
    engine::Node* removeAllPopupOn = nullptr;
};

TEST_F(InvitationTest, OnTheMainMenuThePopupReplacesOtherPopups) {
    installHooks(nullptr);
    control->m_tNowPlayGameKind = eGameKind_MainMenu;
    send('i');
    // The popup is delayed: nothing is made after 0.05 s, and it is there by 0.15 s.
    advance(0.05f);
    EXPECT_EQ(popupsMade, 0);
    advance(0.1f);
    EXPECT_EQ(popupsMade, 1);
    EXPECT_EQ(removeAllPopupOn, mainLayer);
    engine::Node* popup = mainLayer->getChildByTag(kInvitePopupTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), kInvitePopupZOrder);
    advance(1.0f);
    EXPECT_EQ(popupsMade, 1); // once

    host().clear();
    send('d');
    EXPECT_EQ(mainLayer->getChildByTag(kInvitePopupTag), nullptr);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"81 0 0"});
    host().clear();
    // With no popup left to remove, a second 'd' must not send the request again.
    send('d');
    EXPECT_TRUE(host().calls().empty());
}

TEST_F(InvitationTest, InASingleDeviceGameThePopupPausesTheGame) {
    engine::Node* game = mainLayer; // the in-game layer is the scene's main layer
    installHooks(game);
    control->m_tNowPlayGameKind = eGameKind_Classic;
    control->m_tGameOrder = eGameOrder_Play;
    send('i');
    advance(0.2f);
    ASSERT_NE(game->getChildByTag(kInvitePopupTag), nullptr);
    EXPECT_TRUE(game->isPaused());
    // In a running game the popup goes on the game layer and pauses it, and the other popups are
    // left alone. 'd' then has to resume the game as well as remove the popup.
    EXPECT_EQ(removeAllPopupOn, nullptr);
    send('d');
    EXPECT_EQ(game->getChildByTag(kInvitePopupTag), nullptr);
    EXPECT_FALSE(game->isPaused());
}

TEST_F(InvitationTest, DuringAMultiMatchOrTheIntroNothingShows) {
    installHooks(nullptr);
    control->m_tNowPlayGameKind = eGameKind_MultiPlay;
    send('i');
    // Half a second is well past the delay of the popup, so its absence is not just a matter of
    // checking too early.
    advance(0.5f);
    control->m_tNowPlayGameKind = eGameKind_None;
    send('i');
    advance(0.5f);
    EXPECT_EQ(popupsMade, 0);
    EXPECT_EQ(mainLayer->getChildByTag(kInvitePopupTag), nullptr);
}

TEST_F(InvitationTest, ThemeSelectionHoldsThePopupWhenNoGameRuns) {
    // The kind is already Classic but there is no game layer, so the popup falls back to the main
    // layer and nothing is paused.
    installHooks(nullptr);
    control->m_tNowPlayGameKind = eGameKind_Classic;
    send('i');
    advance(0.2f);
    engine::Node* popup = mainLayer->getChildByTag(kInvitePopupTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(mainLayer->isPaused());
}

// Installs no hooks, so it relies on none being left over from an earlier test. Both missing hooks
// must be logged and the message must end without a popup.
TEST_F(InvitationTest, MissingScreensAreLoggedNotShown) {
    control->m_tNowPlayGameKind = eGameKind_MainMenu;
    send('i');
    advance(0.2f);
    EXPECT_TRUE(logged("no removeAllPopup installed"));
    EXPECT_TRUE(logged("no invitation popup installed"));
    EXPECT_EQ(mainLayer->getChildByTag(kInvitePopupTag), nullptr);
}

} // namespace
