/*
 * Builds a small fixed dialog in code, runs it modally and returns one string. Both buttons end in
 * AnswerClick, which stores the answer and merely hides the form, so ServerInputBox can still read
 * it before unloading.
 */
#include "server/shell/frm_input_box.hpp"

namespace vx::server {

FrmInputBox::FrmInputBox(const std::string& title, const std::string& prompt, const std::string& text)
    : forms::Form("frmInputBox") {
    SetCaption(title);
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetStartUpPosition(forms::vbStartUpScreen);
    Move(0, 0, 4800, 1950);
    lblPrompt.SetCaption(prompt);
    lblPrompt.Move(120, 120, 3270, 840);
    txtInput.Move(120, 1080, 4440, 285);
    txtInput.SetText(text);
    const char* captions[] = {"OK", "Cancel"};
    for (const int index : {kOk, kCancel}) {
        auto& button = cmdAnswer.Add(index);
        button.SetCaption(captions[index]);
        // Cancel stands 420 twips under OK: tops of 120 and 540.
        button.Move(3510, 120.0f + 420.0f * static_cast<float>(index), 1050, 345);
    }
    cmdAnswer[kOk].SetDefault(true);
    cmdAnswer[kCancel].SetCancel(true);
    cmdAnswer.Handle(&forms::Visual::OnClick, [this](int index) { AnswerClick(index); });
}

void FrmInputBox::AnswerClick(int index) {
    // OK with an emptied box gives the same "" as Cancel, so a caller cannot tell them apart.
    answer_ = index == kOk ? txtInput.Text() : std::string();
    Hide();
}

std::string ServerInputBox(const std::string& title, const std::string& prompt, const std::string& text,
                           bool hidden) {
    FrmInputBox box(title, prompt, text);
    if (hidden) box.txtInput.SetPasswordChar("X");
    box.Show(forms::vbModal);
    const std::string answer = box.Answer();
    // Hide leaves the form loaded; one closed by its title bar may be unloaded already.
    if (box.Loaded()) box.Unload();
    return answer;
}

} // namespace vx::server
