// Creation defaults, the notice texts, leaving a game and the date text.
#include "tests/game/state/StateFixture.h"

#include <algorithm>
#include <array>

#include "game/state/NationWordTable.h"

#include <cstring>

namespace {

using GameControlTest = StateFixture;

// Starts the hGameControl singleton in the fixture's writable folder and checks its first state,
// the notice texts, leaving a game, the date text, the daily bonus and the picture order file.
// Files and settings are read when sharedInstance() first creates the control, so a test that
// needs a stored file writes it before that call. Notice texts depend on state held elsewhere:
// getNationWord picks the language from m_nLanguageCode of the hNetworkMessage singleton. Results
// are looked for in the members, in the files read back and in the captured log, which shows the
// order of loads and the number of writes.
TEST_F(GameControlTest, FirstStartWithoutFilesGivesDefaultsAndAFullPictureOrderFile) {
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_EQ(control, hGameControl::sharedInstance());
    EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_None);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
    EXPECT_EQ(control->m_tThemeKind, eThemeKind_None);
    EXPECT_EQ(control->m_tMasterOpenTheme, eThemeKind_None);
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_tItemThread, 0u);
    EXPECT_EQ(control->m_tUpdataInfo, 0);
    EXPECT_TRUE(control->m_bShowYoutube);
    EXPECT_FALSE(control->m_bAgree);
    EXPECT_FALSE(control->m_bSavedGame);
    EXPECT_FALSE(control->m_bHelpFaceBook);
    EXPECT_TRUE(control->m_sSaveDay.empty());
    EXPECT_EQ(control->m_sWritablePath, writableDir());
    for (int theme = 0; theme < kThemeCount; ++theme) {
        // The straight order is 1 to 40 for each theme, so a first start shows the pictures
        // unshuffled.
        EXPECT_EQ(control->m_aStageInfo[theme], straightOrder()) << "theme " << theme;
        EXPECT_EQ(control->m_aThemeClear[theme], 0);
        EXPECT_EQ(control->m_aThemeFail[theme], 0);
    }
    auto stored = readFile("StageInfo.plist");
    // One key per picture: 8 themes times 40 pictures give 320 entries.
    EXPECT_EQ(stored.size(), 320u);
    // Indexes in the key start at 0 but pictures are numbered from 1, so the last slot, [7][39],
    // holds 40.
    EXPECT_EQ(stored["m_aStageInfo[7][39]"], "40");
    // Nothing else is written until something is saved.
    EXPECT_FALSE(std::filesystem::exists(path("SavedGameData.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("etcGameData.txt")));
    // This name differs from SavedGameData.txt in the case of its first letter alone. They are two
    // files, the cloud flag here and the records there, and they need a file system that tells
    // case apart.
    EXPECT_FALSE(std::filesystem::exists(path("savedGameData.txt")));
}

TEST_F(GameControlTest, LoadsRunInOrderPicturesRecordsLocalDataThenTheCloudFlag) {
    hGameControl::sharedInstance();
    std::vector<std::string> order;
    // A log line counts when it begins with a step's text; rfind with position 0 tests just the
    // start. No step text is a prefix of another ("savedGameData_Load" and "savedGame_Load" part
    // after "savedGame"), so a line adds at most one entry.
    for (const std::string& line : logLines())
        for (const char* step : {"count = ", "savedGameData_Load", "etcGameData_Load", "savedGame_Load"})
            if (line.rfind(step, 0) == 0)
                order.push_back(step);
    // The first start has no picture order file, so no "count =" line.
    EXPECT_EQ(order, (std::vector<std::string>{"savedGameData_Load", "etcGameData_Load", "savedGame_Load"}));
}

TEST_F(GameControlTest, NoticeWordsFollowTheLanguageIndex) {
    hGameControl* control = hGameControl::sharedInstance();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();

    EXPECT_STREQ(control->getNationWord(eNationWord_Exit), "Would you like to\nquit the game?");
    // The two words for a lost opponent must show the same text, whichever way the notice is
    // displayed.
    EXPECT_STREQ(control->getNationWord(eNationWord_EnemyExit), control->getNationWord(eNationWord_EnemyExitToast));
    EXPECT_STREQ(control->getNationWord(eNationWord_GiveupMultiGame), "Do you want to\nforfeit the game?");
    // A word value without a table gives a null pointer, not an English fallback, so callers have
    // to expect null.
    EXPECT_EQ(control->getNationWord(static_cast<_nationWord>(1)), nullptr);
    EXPECT_EQ(control->getNationWord(static_cast<_nationWord>(8)), nullptr);

    // The index is read at each lookup: changing it on the network singleton switches the language
    // of a control that already exists.
    network->m_nLanguageCode = 1;
    EXPECT_STREQ(control->getNationWord(eNationWord_Exit), "게임을 종료 하시겠습니까?");
    EXPECT_STREQ(control->getNationWord(eNationWord_Rematch), "상대가 재도전을 요청하였습니다.");
    EXPECT_STREQ(control->getNationWord(eNationWord_EnemyWaiting), "연결중 입니다. 잠시만 기다려 주세요.");

    // The simplified Chinese invitation keeps its trailing tab.
    network->m_nLanguageCode = 9;
    EXPECT_STREQ(control->getNationWord(eNationWord_MultiInvited), "收到好友邀请，\n是否接受？\t");

    // These are one below the range, the first index past its end (0 to 15 are valid) and one far
    // outside. They fall back to the English text at index 0 and never read beyond the table.
    for (int outside : {-1, 16, 99}) {
        network->m_nLanguageCode = outside;
        EXPECT_STREQ(control->getNationWord(eNationWord_Review),
                     "Did you enjoy the game?\nPlease review if you\nliked the game")
            << "language " << outside;
    }
}

// Every text of the seven tables, as the game must show it (\n a line break, \t a tab).
struct WordTexts {
    // Raw _nationWord values, cast back at the lookup. An entry such as {9, 10} has its sixteen
    // texts checked twice, once for each word.
    std::vector<int> words; // the words that share the table
    // The position is the language index, so the order of the texts matters: 0 is English, 1
    // Korean, 9 simplified Chinese. A list that is too short still compiles and ends in null
    // pointers, which then fail the string comparison.
    std::array<const char*, kNationWordLanguageCount> texts;
};
// The comparison is exact, down to line breaks, spaces and punctuation, so a change to a game text
// has to be made here as well. The first entry must stay the one for word 0, because the fallback
// check further down takes its English text from there.
const std::vector<WordTexts> kWordTexts = {
    {{0},
     {
         "Would you like to\nquit the game?",
         "게임을 종료 하시겠습니까?",
         "ゲームを終了しますか。",
         "要結束遊戲嗎？",
         "¿Estás seguro de que\n quiere cerrar el juego?",
         "Вы уверены, что хотите\n закрыть игру?",
         "Tem certeza de que deseja\n fechar o jogo?",
         "Bist du sicher, dass du das\n Spiel schließen willst?",
         "Voulez-vous\nfermer le jeu ?",
         "要结束游戏吗？",
         "Vuoi chiudere il gioco?",
         "คุณต้องการปิดเกมหรือไม่?",
         "Apakah Anda yakin ingin\nmeninggalkan game ini?",
         "Bạn có muốn kết thúc\ntrò chơi không?",
         "क्या आप चाहते है अपना खेल\nबंद करना निश्चत करे?",
         "Oyunu kapatmak\nistediğinizden emin misiniz?",
     }},
    {{7},
     {
         "Processing, please wait …",
         "연결중 입니다. 잠시만 기다려 주세요.",
         "接続中です。しばらくお待ちください。",
         "正在連接，請稍候。",
         "Conectando. Por favor, espere.",
         "Соединяется. Пожалуйста, подождите.",
         "Conectando. Por favor, aguarde.",
         "Verbindet.. Bitte warten.",
         "Connexion, patientez.",
         "正在连接，请稍候。",
         "Connessione. Attendi.",
         "กำลังเชื่อมต่อ/กรุณารอสักครู่",
         "Menghubungkan. Silahkan tunggu.",
         "Đang kết nối. Vui lòng chờ đợi.",
         "कृपया प्रतीक्षा करे जोड़ा जा रहा है",
         "Bağlanıyor. Lütfen bekleyin",
     }},
    {{9, 10},
     {
         "Opponent connection lost.\nProceeding to main menu.",
         "상대편 접속이 끊겼습니다.\n메인메뉴로 이동합니다.",
         "相手の接続が中断されました。\nメインメニューへ戻ります。",
         "由於對手掉線，將返回主頁。",
         "El oponente perdió la conexión.\nRedirigiendo al menú principal.",
         "Потеряно соединение\nс соперником.\nПереход в главное меню.",
         "Conexão de adversário perdido.\nProsseguindo para\no menu principal.",
         "Verbindung zum\nMitspieler Verloren.\nZurück zum Hauptmenü.",
         "Connexion de l'adversaire perdue.\nEnvoi au menu principal.",
         "由于对手掉线，将返回主页。",
         "La connessione\ndell'avversario è stata persa.\nVai al menu principale.",
         "การเชื่อมต่อกับฝ่ายตรงข้าม\nถูกตัดขาดกำลังไปที่เมนูหลัก",
         "Koneksi lawan putus.\nLanjutkan ke menu utama.",
         "Đối thử đã ngắt kết nối.\nDi chuyển đến Menu chính.",
         "विपक्षी से संपर्क टूट गया.\nप्रमुख मेनू पर जाये",
         "Rakip bağlantısı kayboldu.\nAna menüye gidiliyor.",
     }},
    {{11},
     {
         "Your friend invited\nyou to multiplay.\nDo you agree?",
         "친구가 멀티플레이에\n초대하였습니다.\n수락하시겠습니까?",
         "友達からマルチプレに\n招待されました.",
         "收到好友邀請，\n是否接受？",
         "Tu amigo te\ninvita a Multiplay.\n¿Estás de acuerdo?",
         "Ваш друг пригласил\nвас на Multiplay.\nВы согласны?",
         "Seu amigo o\nconvidou para multiplay.\nVocê concorda?",
         "Ihr Freund Sie eingeladen Multi.\nSind Sie einverstanden?",
         "Votre ami vous\na invité à multiplay.\nÊtes-vous d'accord?",
         "收到好友邀请，\n是否接受？\t",
         "Un tuo amico ti ha invitato a\ngiocare in modalità multigiocatore.\nAccetti?",
         "เพื่อนชวนเข้าร่วมเล่น\nผู้เล่นหลายคนเห็นด้วยหรือไม่?",
         "Temanmu mengundang\nuntuk beragam permainan.\nApa kamu setuju?",
         "Bạn của bạn đã mời\nbạn cùng chơi.\nBạn có đồng ý không?",
         "आपका दोस्त चाहता है\nआपके साथ खेलना.\nक्या आप सहमत है?",
         "Arkadaşınız sizi çok\nkişili oyuna davet etti.\nKabul ediyor musunuz?",
     }},
    {{13},
     {
         "Did you enjoy the game?\nPlease review if you\nliked the game",
         "재미있게 즐기셨나요?\n재미있었다면 평가 부탁드려요",
         "楽しくプレイしてい\nただけましたでしょうか？\nもしよろしければ、\n評価お願い致します。",
         "玩得還開心嗎？\n喜歡這個遊戲的話，\n就去幫我們評個分吧！",
         "¿Ha disfrutado del juego?\nPor favor, evalúelo\nsi le ha gustado",
         "Понравилась игра?\nОцените игру,\nесли понравилось.",
         "Divertiu o jogo? Por favor,\ncomente se você\ngostou do jogo.",
         "Gefällt dir das Spiel?\nBitte bewerte kurz,\nwenn dir das Spiel gefiel.",
         "Avez-vous aimé le jeu?\nMerci de nous noter\nsi vous avez aimé le jeu.",
         "玩得还开心吗？\n喜欢这个游戏的话，\n就去帮我们评个分吧！",
         "Ti è piaciuto il gioco?\nLascia una recensione\nse ti è piaciuto.",
         "สนุกกับเกมหรือไม่?\nโปรดให้คะแนนเรา\nถ้าคุณชอบเกม",
         "Apakah Anda\nmenikmati permainan?\nSilahkan lihat jika\nAnda menyukai permainan",
         "Bạn có thích trò chơi không?\nVui lòng để lại đánh\ngiá nếu bạn thích.",
         "क्या अपने खेल का आनंद लिया?\nकृपया अगर अच्छा लगा\nतो समीक्षा करे",
         "Oyunda eğlendiniz mi?\nEğer oyunu beğendiyseniz\nlütfen değerlendirme yapın.",
     }},
    {{14},
     {
         "Challenger is requesting another chance.",
         "상대가 재도전을 요청하였습니다.",
         "相手が再挑戦をして来ました",
         "對手來重新挑戰",
         "retador pide otra oportunidad.",
         "противник просит еще один шанс.",
         "challenger pede outra chance.",
         "Herausforderer fordert ein anderes Spiel.",
         "challenger demande une autre chance.",
         "被对手再挑战。",
         "L'avversario è stato ri-sfida.",
         "ฝ่ายตรงข้ามเป็นอีกครั้งที่ท้าทาย",
         "Lawan itu kembali tantangan.",
         "Các đối thủ đã được tái thách thức.",
         "प्रतिद्वंद्वी फिर से चुनौती थी।",
         "Rakibin yeniden meydan oldu.",
     }},
    {{18},
     {
         "Do you want to\nforfeit the game?",
         "게임을 포기하시겠습니까?",
         "ゲームを終了しますか。",
         "要放棄遊戲嗎？",
         "¿Quieres abandonar el juego?",
         "Хотите закончить игру?",
         "Deseja perder o jogo?",
         "Willst du das Spiel\nwirklich aufgeben?",
         "Voulez-vous abandonne\nla partie ?",
         "要放弃游戏吗？",
         "Vuoi abbandonare il gioco?",
         "ต้องการยกเลิกเกมนี้\nหรือไม่?",
         "Apakah anda ingin\nkehilangan permainan?",
         "Bạn có muốn từ bỏ\ntrò chơi không?",
         "क्या आप खेल के अधिकार\nखो देना चाहते है?",
         "Hükmen kaybetmek\nistiyor musun?",
     }},
};

// Walks eight words over sixteen languages, 128 lookups in all, and then checks the two edges of
// the lookup.
TEST_F(GameControlTest, EveryWordShowsItsTextInEachLanguage) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    hGameControl* control = hGameControl::sharedInstance();
    for (const WordTexts& table : kWordTexts) {
        for (int word : table.words) {
            for (int language = 0; language < kNationWordLanguageCount; ++language) {
                // Names the failing pair as word/language: "11/9" is the invitation in simplified
                // Chinese.
                SCOPED_TRACE(std::to_string(word) + "/" + std::to_string(language));
                network->m_nLanguageCode = language;
                const char* text = control->getNationWord(static_cast<_nationWord>(word));
                // A null text ends the test at once, since one missing table would otherwise fail
                // again for each language.
                ASSERT_NE(text, nullptr);
                EXPECT_STREQ(text, table.texts[language]);
            }
        }
    }
    // An index outside the sixteen shows English; a word without a table shows nothing.
    network->m_nLanguageCode = 16;
    EXPECT_STREQ(control->getNationWord(eNationWord_Exit), kWordTexts[0].texts[0]);
    // Back to a valid language, so that the null below can come from the word alone and not from
    // the index.
    network->m_nLanguageCode = 0;
    EXPECT_EQ(control->getNationWord(static_cast<_nationWord>(1)), nullptr);
    // The two push notices are plain constants with one Korean text each. They do not pass through
    // getNationWord and do not follow the language index.
    EXPECT_STREQ(kPushOffText, "푸시 수신거부가 처리되었습니다.");
    EXPECT_STREQ(kPushOnText, "푸시 수신동의가 처리되었습니다.");
}

TEST_F(GameControlTest, LeavingAGameReleasesTheGameLayerAndClearsTheOrder) {
    hGameControl* control = hGameControl::sharedInstance();
    // No release hook is installed yet. Leaving must still work then: it logs the absence and goes
    // on to clear the order.
    control->setGameExitInfo();
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
    EXPECT_TRUE(logged("setGameExitInfo: no in-game layer release installed"));

    int released = 0;
    // The hook is set on the class, not on the instance, and stands in for the game layer by
    // counting its calls.
    hGameControl::setGameLayerReleaseHook([&] { ++released; });
    // The order was already None after the first call. It needs another value here, or the check
    // for None below would pass even if nothing were cleared.
    control->m_tGameOrder = eGameOrder_Result;
    control->setGameExitInfo();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
}

TEST_F(GameControlTest, DateTextIsTwoDigitYearMonthDay) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // The cases cover a plain date, a month and day below ten that need a leading zero, and the
    // year 2000, whose two digits are "00".
    for (const Case& c : {Case{2024, 3, 15, "240315"}, Case{2031, 1, 5, "310105"}, Case{2000, 12, 31, "001231"}}) {
        std::tm date{};
        // std::tm counts years from 1900 and months from 0, so 15 March 2024 is stored as 124, 2
        // and 15 and must come out as "240315".
        date.tm_year = c.year - 1900;
        date.tm_mon = c.month - 1;
        date.tm_mday = c.day;
        EXPECT_EQ(hGameControl::dateText(date), c.text);
    }
    hGameControl* control = hGameControl::sharedInstance();
    // Six digits, two each for year, month and day. The fixed width with leading zeros also makes
    // later dates sort after earlier ones within a century.
    ASSERT_EQ(control->m_sToday.size(), 6u);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Allow for midnight passing between the two reads.
    std::tm before = local;
    // On the first of a month this gives day 0, which is not a date yet; mktime turns it into the
    // last day of the month before, and adjusts the year as well on 1 January.
    before.tm_mday -= 1;
    std::mktime(&before);
    // The control took its date before this test read the clock, so it can be one day behind but
    // not ahead.
    EXPECT_TRUE(control->m_sToday == hGameControl::dateText(local) ||
                control->m_sToday == hGameControl::dateText(before));
}

} // namespace

namespace {

TEST_F(GameControlTest, DailyBonusOncePerDayOfTheStartDate) {
    hGameControl* control = hGameControl::sharedInstance();
    // The bonus compares against this stored text and not against the clock, which lets the test
    // choose the day.
    control->m_sToday = "240301";
    // Starts below the cap of 5 so that the added item can be seen: 2 becomes 3.
    control->etcGameData_Save(eSaveKind_ItemNum, 2);
    EXPECT_TRUE(control->checkDailyBonus()); // no stored day: counts as a new day
    EXPECT_EQ(control->m_nItemNum, 3);
    EXPECT_EQ(control->m_sSaveDay, "240301");
    // The stored day now equals today, so a second call gives nothing and leaves the count alone.
    EXPECT_FALSE(control->checkDailyBonus());
    EXPECT_EQ(control->m_nItemNum, 3);
    // Both the day and the new count must reach the file. With the day missing, a restart would
    // grant the bonus again.
    auto stored = readFile("etcGameData.txt");
    EXPECT_EQ(stored["eSaveKind_SaveDay"], "240301");
    EXPECT_EQ(stored["eSaveKind_ItemNum"], "3");

    // The next day, with a full hand, still stores the day but keeps 5.
    control->m_sToday = "240302";
    control->etcGameData_Save(eSaveKind_ItemNum, 5);
    // True means that a new day was counted, not that an item was added: at 5 the count cannot
    // grow, yet the day is used up.
    EXPECT_TRUE(control->checkDailyBonus());
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_SaveDay"], "240302");
}

TEST_F(GameControlTest, DailyBonusOnlyForADatePastTheLastGrantedDay) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 1);
    // The day is passed as a number and kept as text in the file.
    control->etcGameData_Save(eSaveKind_SaveDay, 240302);
    // The clock turned back a day and forward again: that day was granted already.
    const struct {
        const char* today;
        bool granted;
    } steps[] = {{"240301", false}, {"240302", false}, {"240303", true}, {"240302", false}, {"240303", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.today);
        control->m_sToday = step.today;
        EXPECT_EQ(control->checkDailyBonus(), step.granted);
    }
    // One grant in five steps: 1 + 1 = 2.
    EXPECT_EQ(control->m_nItemNum, 2);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_SaveDay"], "240303");
}

TEST_F(GameControlTest, FirstStartWritesThePictureOrderOnce) {
    // Eight writes, one per theme, let a kill leave a file with themes missing.
    hGameControl::sharedInstance();
    std::vector<std::string> lines = logLines();
    // Counts writes by the log line that names the target path, so the test depends on the wording
    // of that message.
    long writes = std::count_if(lines.begin(), lines.end(), [this](const std::string& line) {
        return line.find("see the plist file at " + path("StageInfo.plist")) != std::string::npos;
    });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(readFile("StageInfo.plist").size(), 320u);
}

TEST_F(GameControlTest, ThemesAddedByAnUpdateAreSavedInOneWrite) {
    // A file from before two themes were added: six themes of 40 pictures, 240 entries. It has to
    // exist before the control is created.
    writeFile("StageInfo.plist", stageMap({straightOrder(), straightOrder(), straightOrder(), straightOrder(),
                                           straightOrder(), straightOrder()}));
    // Drops earlier lines, so the count below covers just what the start of the control logs.
    clearLog();
    hGameControl* control = hGameControl::sharedInstance();
    std::vector<std::string> lines = logLines();
    long writes = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("see the plist file at") != std::string::npos;
    });
    EXPECT_EQ(writes, 1);
    // A start with no file leaves 0 here, while a file holding six of the eight themes gives 2.
    EXPECT_EQ(control->m_tUpdataInfo, 2);
    // The 240 stored entries plus 80 for the two new themes, written together.
    EXPECT_EQ(readFile("StageInfo.plist").size(), 320u);
}

} // namespace
