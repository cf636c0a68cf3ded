// Our own terms for Diffaro, written plainly; no real company is named.
#include "tools/assetgen/ui/AgreeText.h"

#include "tools/assetgen/common/PlistLite.h"
#include "tools/assetgen/ui/PlistWriter.h"

namespace assetgen::ui {

// The list is built on the first call and every later call returns the same object. An element's
// position is its key number, since agreeDocument pairs element n with agreeKey(n), so inserting
// or moving a paragraph renumbers those after it. The terms fill 0 to 10 and the notice 11 to 14,
// which must stay in step with kAgreeParagraphCount. A lost comma would join two paragraphs and
// shift the rest.
const std::vector<std::string>& agreeParagraphs() {
    static const std::vector<std::string> paragraphs = {
        // Terms of use. Each paragraph is one literal split over lines.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "디파로 이용약관\n\n제1조 (목적)\n이 약관은 디파로 개발팀(이하 \"개발팀\")이 제공하는 틀린그림찾기 게임 "
        "\"디파로\"(이하 \"게임\")의 이용 조건과 절차, 개발팀과 이용자의 권리와 의무를 정하는 것을 목적으로 합니다.",
        "제2조 (정의)\n1. \"이용자\"란 이 약관에 동의하고 게임을 이용하는 사람을 말합니다.\n2. \"힌트 아이템\"이란 "
        "게임 안에서 틀린 곳의 위치를 알려 주는 기능을 쓸 수 있게 하는 게임 내 아이템을 말합니다.\n3. \"게임 "
        "기록\"이란 테마별 진행도, 최고 기록, 멀티플레이 점수처럼 게임 이용 중에 생기는 정보를 말합니다.",
        "제3조 (약관의 효력과 변경)\n1. 이 약관은 게임 첫 화면에서 이용자가 동의함으로써 효력이 생깁니다.\n2. "
        "개발팀은 관련 법령을 어기지 않는 범위에서 약관을 바꿀 수 있으며, 바뀐 약관은 적용일 7일 전부터 게임 안 "
        "공지로 알립니다.\n3. 이용자가 바뀐 약관에 동의하지 않으면 게임 이용을 멈추고 앱을 삭제할 수 있습니다.",
        "제4조 (서비스의 내용)\n개발팀은 다음 서비스를 제공합니다.\n1. 클래식, 2인용, 타임어택, 멀티플레이 모드의 "
        "틀린그림찾기 게임\n2. 업적과 순위표 등 게임 기록을 바탕으로 한 부가 기능\n3. 매일 지급되는 보너스 힌트 등 "
        "게임 안 혜택",
        "제5조 (서비스의 제공과 변경)\n1. 게임은 연중무휴, 하루 24시간 제공함을 원칙으로 합니다.\n2. 개발팀은 "
        "새 그림과 테마의 추가, 오류 수정 등을 위하여 게임의 내용을 바꿀 수 있으며, 중요한 변경은 미리 알립니다.",
        "제6조 (서비스의 중단)\n개발팀은 기기 점검, 통신 장애, 천재지변처럼 부득이한 사유가 있으면 서비스의 전부 "
        "또는 일부를 잠시 멈출 수 있습니다. 이 경우 가능한 한 미리 알리고, 미리 알릴 수 없었다면 사후에 알립니다.",
        "제7조 (이용자의 의무)\n이용자는 다음 행위를 해서는 안 됩니다.\n1. 게임 프로그램을 변조하거나 비정상적인 "
        "방법으로 기록과 점수를 조작하는 행위\n2. 멀티플레이에서 다른 이용자에게 불쾌감을 주는 이름을 쓰는 행위\n3. "
        "게임의 그림과 음악 등 저작물을 허락 없이 복제하거나 배포하는 행위",
        "제8조 (힌트 아이템)\n1. 힌트 아이템은 게임 안에서 무료로 지급되며, 한 번에 최대 5개까지 가질 수 있습니다."
        "\n2. 힌트 아이템은 게임 안에서만 쓸 수 있고, 현금으로 바꾸거나 다른 사람에게 넘길 수 없습니다.",
        "제9조 (게임 기록의 보관)\n게임 기록은 이용자의 기기에 저장되며, 이용자가 원하면 게임 서비스 계정을 통해 "
        "백업할 수 있습니다. 앱을 삭제하면 기기에 저장된 기록이 함께 지워질 수 있으니 주의하시기 바랍니다.",
        "제10조 (책임의 제한)\n1. 개발팀은 천재지변이나 이용자의 기기와 통신 환경 때문에 생긴 손해에 대하여 책임을 "
        "지지 않습니다.\n2. 개발팀은 이용자가 약관을 어겨서 생긴 손해에 대하여 책임을 지지 않습니다.",
        "제11조 (분쟁의 해결)\n게임 이용과 관련하여 분쟁이 생기면 개발팀과 이용자는 성실히 협의하여 해결하도록 "
        "노력합니다. 협의로 해결되지 않으면 관련 법령에 따른 절차를 따릅니다.\n\n부칙\n이 약관은 게임을 처음 "
        "공개한 날부터 시행합니다.",
        // Privacy notice.
        "개인정보 처리 안내\n\n1. 수집하는 정보\n디파로는 회원 가입 없이 이용할 수 있습니다. 게임 서비스 계정으로 "
        "로그인하면 멀티플레이와 순위표를 위하여 표시 이름과 국가 코드를 받습니다. 그 밖에 기기 언어와 앱 버전 같은 "
        "기술 정보가 쓰일 수 있습니다.",
        "2. 이용 목적\n받은 정보는 멀티플레이 상대에게 이름과 국기를 보여 주고, 업적과 순위표를 기록하며, 게임의 "
        "오류를 고치고 더 나은 게임을 만드는 데에만 씁니다. 광고 목적으로 개인을 식별하는 정보를 모으지 않습니다.",
        "3. 보관 기간과 파기\n게임 기록은 이용자의 기기에 보관되며 앱을 삭제하면 지워집니다. 게임 서비스 계정에 "
        "백업한 기록은 이용자가 계정에서 직접 지울 수 있습니다. 개발팀은 목적을 다한 정보를 지체 없이 파기합니다.",
        "4. 제3자 제공과 문의\n개발팀은 법령에 정해진 경우를 빼고는 이용자의 정보를 제3자에게 제공하지 않습니다. "
        "알림 수신은 옵션 메뉴에서 언제든 끄고 켤 수 있습니다. 개인정보와 관련한 문의는 게임 안 옵션 메뉴의 "
        "리뷰 남기기를 통해 개발팀에 보내 주시기 바랍니다.",
    };
    return paragraphs;
}

// The number is not padded, so 3 gives "agree_cotent_3" and 12 gives "agree_cotent_12". Writer and
// check both build keys here, so a changed spelling would pass the check and still alter the keys
// in the file.
std::string agreeKey(int n) {
    return "agree_cotent_" + std::to_string(n);
}

// The loop runs over the real size of the list, not the constant, so a list that is too short
// shows up later as missing keys in verifyAgreeFile.
std::string agreeDocument() {
    PlistWriter writer;
    const auto& paragraphs = agreeParagraphs();
    for (int n = 0; n < static_cast<int>(paragraphs.size()); ++n)
        writer.setString(agreeKey(n), paragraphs[n]);
    return writer.text();
}

// A file that cannot be read ends the check at once with the reader's message. Otherwise faults
// are gathered one per line, so a single run names every bad key. Keys beyond the expected fifteen
// are not looked at.
std::string verifyAgreeFile(const std::string& fullPath) {
    PlistNode root;
    if (std::string problem = readPlistDictionary(fullPath, root); !problem.empty())
        return problem;
    std::string problems;
    for (int n = 0; n < kAgreeParagraphCount; ++n) {
        const PlistNode* node = root.find(agreeKey(n));
        // The null test must come first, because the other two read through the pointer.
        if (!node || node->kind != PlistNode::Kind::String || node->text.empty())
            problems += (problems.empty() ? "" : "\n") + fullPath + ": " + agreeKey(n) + " missing or empty";
    }
    return problems;
}

} // namespace assetgen::ui
