/*
 * Builds a fixed-size dialog entirely in its constructor, looping over small tables to place the
 * check boxes, labels and buttons. No handlers are attached here.
 */
#include "server/console/frm_anti_cheat.hpp"

namespace vx::server {

FrmAntiCheat::FrmAntiCheat() : forms::Form("frmAntiCheat") {
    SetCaption("Anti-Cheat Configuration");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetStartUpPosition(forms::vbStartUpScreen);
    Move(0, 0, 5025, 2745);
    const struct {
        int index;
        const char* caption;
        float top;
    } boxes[] = {{kEnable, "&Enable Anti-Cheat Checking", 120},
                 {kRecordMessages, "Record Messages", 420},
                 {kRecordTransfers, "Record Transfers", 720}};
    for (const auto& box : boxes) {
        auto& check = chkCheck.Add(box.index);
        check.SetCaption(box.caption);
        check.Move(120, box.top, 2535, 255);
    }
    fraWatch.Move(120, 1080, 2535, 1095);
    // The labels are children of fraWatch, so their tops of 240 and 600 count from the frame and
    // not from the dialog.
    for (const int index : {0, 1}) {
        auto& label = lblWatch.Add(index);
        label.SetCaption("Character name Watch");
        label.Move(120, 240.0f + 360.0f * static_cast<float>(index), 2295, 255);
    }
    const char* captions[] = {"&Save", "E&xit", "&Configure..."};
    // Each constant is both the position in captions and the row: kConfigure is 2, so it takes the
    // third caption and a top of 120 + 2 * 450 = 1020.
    for (const int index : {kSave, kExit, kConfigure}) {
        auto& button = cmdCommand.Add(index);
        button.SetCaption(captions[index]);
        button.Move(3495, 120.0f + 450.0f * static_cast<float>(index), 1335, 375);
    }
    lblLabel.SetCaption("Label1");
    lblLabel.Move(2775, 1680, 2055, 495);
}

} // namespace vx::server
