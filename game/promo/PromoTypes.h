// The enumerations and records shared by the more-games catalogue and its page.
#pragma once

#include <string>

enum QUEL_OS { eOS_Android = 0, eOS_iOS = 1 };
enum QUEL_IMGTYPE { eImgType_Webp = 0, eImgType_Png = 1 };
enum QUEL_SCREEN { eScreen_Row = 0, eScreen_Col = 1 };

// The promotion popup's screen layout as the notification server knows it.
enum Oriental_ { eOriental_Row = 0, eOriental_Col = 1 };

// One catalogue entry.
struct _IconInfo {
    // While loading: 1 = picture on disk. After the final check: 1 = installed.
    int m_nState = 0;
    // The picture's URL until it is on disk, then its local path.
    std::string m_sImgPath;
    std::string m_sPackage;
};

// One of the six page pictures.
struct _EtcImgInfo {
    int m_nState = 0; // 1 = on disk
    std::string m_sImgPath;
};

// The six local page picture paths handed to the page.
struct _MoreEtcImgInfo {
    std::string m_sBgImg;
    std::string m_sGotItImg;
    std::string m_sIconBackImg;
    std::string m_sMoreImg;
    std::string m_sStartImg;
    std::string m_sXImg;
};
