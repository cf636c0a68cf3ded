// Enumerations of the host bridge: achievement rules, leaderboards and the
// kinds of queued match events.
#pragma once

enum eAchieveType {
    eAchieveType_ClassicClear = 0,
    eAchieveType_TwoPlay = 1,
    eAchieveType_TimeRightNum = 2,
    eAchieveType_MultiPoint = 3,
    eAchieveType_MultiPointAdd = 4,
};

// Fixed to int: a number from outside the known boards is a value the callers then ignore,
// not undefined behaviour.
enum _leaderBoardType : int {
    eLeaderBoard_TimeRightNum = 0,
    eLeaderBoard_MultiPoint = 1,
};

// m_nMessageKind of the entries of hNetworkMessage::m_aReceiveMessage.
enum _messageKind {
    eMessageKind_Start = 200,
    eMessageKind_EnemyInfo = 201,
    eMessageKind_EnemyScore = 202,
    eMessageKind_EnemyLeftInPlay = 204,
    eMessageKind_EnemyLeft = 207,
};

// Request codes sent through hNetworkMessage::JniMessage / JniGooglePlayMsg.
enum _requestCode {
    eRequest_SignIn = 40,
    eRequest_SignOut = 41,
    eRequest_QuickMatch = 52,
    eRequest_WaitEnemy = 53,
    eRequest_MyScore = 54,
    eRequest_LeaveInPlay = 55,
    eRequest_Rematch = 56,
    eRequest_Leave = 57,
    eRequest_EnemyLeft = 59,
    eRequest_InviteFriends = 60,
    eRequest_Invitations = 61,
    eRequest_AcceptInvitation = 64,
    eRequest_PlusButton = 65,
    eRequest_WaitTimeout = 66,
    eRequest_ShowLeaderboards = 70,
    eRequest_ShowAchievements = 71,
    eRequest_SubmitTimeRecord = 73,
    eRequest_SubmitMultiPoint = 74,
    eRequest_Achievement = 76,
    eRequest_PopupOpened = 80,
    eRequest_PopupClosed = 81,
    eRequest_SinglePlay = 82,
    eRequest_MenuScreen = 83,
    eRequest_FullAd = 84,
    eRequest_Facebook = 90,
    eRequest_Youtube = 91,
    eRequest_Share = 92,
    eRequest_MoreGames = 101,
    eRequest_Review = 102,
    eRequest_Intro = 122,
    eRequest_BackKey = 123,
};

// Values of eRequest_PlusButton.
constexpr int kPlusButtonShow = 1;
constexpr int kPlusButtonHide = 2;
constexpr int kPlusButtonHideSignedOut = 4;
// The step achievement, advanced through JniGooglePlayMsg(76, 15, steps).
constexpr int kStepAchievementId = 15;
