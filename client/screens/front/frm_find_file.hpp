// frmFindFile, "Find File": the game's own small file picker (drive, folder and file lists),
// which works inside the game's event loop, also in full screen. It remembers the folder of
// the last file chosen for the next question.
#pragma once

#include "platform/forms/forms.hpp"

#include <string>

namespace vx::screens {

class FrmFindFile : public forms::Form {
  public:
    FrmFindFile();

    static constexpr int kSelect = 0;
    static constexpr int kExit = 1;

    // Shows the picker with the explanation `psCaption` and the file pattern `psFileType`,
    // waits until it is closed and answers the chosen file's full path, or "".
    std::string modInitiateFileFind(const std::string& psCaption, const std::string& psFileType);

    forms::Label lblInfo{*this, "lblInfo"};
    forms::DriveListBox drvMain{*this, "drvMain"};
    forms::DirListBox dirMain{*this, "dirMain"};
    forms::FileListBox filMain{*this, "filMain"};
    forms::Image imgLine{*this, "imgLine"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};

    const std::string& LastFolder() const { return lastFolder_; }

  private:
    void TakeFile();

    // Kept across unloading, for the life of the form object.
    std::string lastFolder_;
};

} // namespace vx::screens
