// The localised notice texts, one row of 16 languages per word (generated from the
// translators' tables).
#include "game/state/NationWordTable.h"

namespace {

using Row = const char* const[kNationWordLanguageCount];

// The position in a row is the language index, and each row keeps this order: 0 English, 1 Korean,
// 2 Japanese, 3 Traditional Chinese, 4 Spanish, 5 Russian, 6 Portuguese, 7 German, 8 French, 9
// Simplified Chinese, 10 Italian, 11 Thai, 12 Indonesian, 13 Vietnamese, 14 Hindi, 15 Turkish. A
// string left out shifts the later languages by one and still compiles, with null in the last
// place; one too many does not compile.
constexpr Row kExit = {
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
};

// One line in each language, with no break in the text.
constexpr Row kEnemyWaiting = {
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
};

// Serves two word ids, the notice and the toast, so an edit here changes both. The text announces
// the move to the main menu.
constexpr Row kEnemyExit = {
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
};

// The line breaks are part of each translation and sit at different places per language, so a
// changed text needs its breaks set again.
constexpr Row kMultiInvited = {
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
};

// The tallest text of the table: Japanese and Indonesian take four lines here, while no other row
// goes beyond three.
constexpr Row kReview = {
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
};

// Like kEnemyWaiting, a single line in each language.
constexpr Row kRematch = {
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
};

// Asks about giving up a match, where kExit asks about quitting the game. Only the Japanese text
// is the same in both rows.
constexpr Row kGiveupMultiGame = {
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
};

} // namespace

const char* nationWordTableText(int word, int language) {
    // Rows have entries 0 to 15, so 16 is already out of range; without this test the lookups
    // below would read past a row.
    if (language < 0 || language >= kNationWordLanguageCount)
        return nullptr;
    // The ids have gaps, so a switch picks the row instead of an array index. The numbers are
    // written out because this file does not include the _nationWord enum; the compiler won't
    // notice if the two drift apart. For example, word 10 with language 1 gives the Korean text of
    // kEnemyExit.
    switch (word) {
    case 0: // eNationWord_Exit
        return kExit[language];
    case 7: // eNationWord_EnemyWaiting
        return kEnemyWaiting[language];
    case 9:  // eNationWord_EnemyExit
    case 10: // eNationWord_EnemyExitToast
        return kEnemyExit[language];
    case 11: // eNationWord_MultiInvited
        return kMultiInvited[language];
    case 13: // eNationWord_Review
        return kReview[language];
    case 14: // eNationWord_Rematch
        return kRematch[language];
    case 18: // eNationWord_GiveupMultiGame
        return kGiveupMultiGame[language];
    default:
        // Ids without a row, such as 8, end here, so a caller has to be ready for null. Other
        // results point to string literals, which live as long as the program and must not be
        // freed.
        return nullptr;
    }
}

// Says that the refusal of push messages has been processed. It stands outside the rows, so it is
// Korean whatever the language index. The extern declaration in the header is what makes this
// const visible to other files; without the include it would be local to this one.
const char* const kPushOffText = "푸시 수신거부가 처리되었습니다.";
// The counterpart, saying that the consent to push messages has been processed.
const char* const kPushOnText = "푸시 수신동의가 처리되었습니다.";
