// The installer's user texts. It has no string table: every text is a
// constant here.
#pragma once

namespace velmora::setup_texts {

// Being inline, each of these arrays is one object in the whole program, however many sources
// include the header.
inline constexpr char kDialogCaption[] = "Setup Program";
inline constexpr char kProductTitle[] = "Velmora 3.0";
// Takes one string; the quotes belong to the text. With kProductTitle it reads: This will install
// 'Velmora 3.0' on your computer.
inline constexpr char kProductLineFormat[] = "This will install '%s' on your computer.";
inline constexpr char kStatusWaiting[] = "Status: waiting for user";
inline constexpr char kInstallButton[] = "Install";
inline constexpr char kCancelButton[] = "Cancel";
inline constexpr char kFinishButton[] = "Finish";
inline constexpr char kCreateShortcutsButton[] = "Create Shortcuts";
inline constexpr char kCheckDrivesButton[] = "Check Drives on your system";
inline constexpr char kChooseDirectoryButton[] = "Choose a different directory...";
// The wording names the button, so it has to change together with kInstallButton. kSetupControls
// gives it a box of 144 by 21 dialog units, which a longer text could overflow.
inline constexpr char kInstruction[] =
    "Press Install to accept the default directory or choose another location and click Install.";
inline constexpr char kFolderPickerTitle[] = "Choose a Folder or directory";
// Holds no path separator, so code that joins it to a directory has to supply one.
// kProgramGroupName has the same spelling but is a separate constant.
inline constexpr char kTargetSuffix[] = "Velmora3";

inline constexpr char kConfirmFormat[] = "Files will be installed in %s\r\nDo you want to continue?";
inline constexpr char kConfirmCaption[] = "Confirm";
// Takes two strings, parted by a tab. A swapped pair would still compile, so the argument order
// needs care.
inline constexpr char kCopyingFormat[] = "Copying %s...\t[%s]";
// The file comes first, then its destination. The text gives OK and Cancel their meaning, so it
// only suits a box with those two buttons.
inline constexpr char kCopyErrorFormat[] =
    "Error in copying %s to %s.\r\nPress OK to continue with installation. Cancel to abort.";
inline constexpr char kCopyErrorCaption[] = "Error";
inline constexpr char kDoneInstalling[] = "Done installing files.";
inline constexpr char kCreatingShortcuts[] = "Creating shortcut(s)...";
// Quotes the label in kFinishButton; kSetupNotFinished does the same with kCloseButton.
inline constexpr char kSetupComplete[] = "Setup Complete. Press Finish to exit.";
inline constexpr char kSetupCompleteCaption[] = "Setup Complete";
inline constexpr char kShortcutDescription[] = "a shortcut";
inline constexpr char kProgramGroupName[] = "Velmora3";

// The end of an installation that did not finish: a copy failed, whether the
// user went on or stopped there.
inline constexpr char kCloseButton[] = "Close";
inline constexpr char kSetupNotFinished[] = "Setup did not finish. Press Close to exit.";
inline constexpr char kNotFinishedCaption[] = "Setup Not Finished";
inline constexpr char kStoppedText[] =
    "Setup was stopped before every file was copied: Velmora is not installed.";
inline constexpr char kFailedFormat[] = "Setup could not copy %s: Velmora is not installed.";
inline constexpr char kRemovedHeader[] = "Removed what it had copied:";
// A whole sentence, to stand in place of kRemovedHeader and its list.
inline constexpr char kNothingCopied[] = "It had copied nothing.";
inline constexpr char kKeptHeader[] = "Kept, since they replaced files of an earlier installation:";
inline constexpr char kNotRemovedHeader[] = "Could not remove:";

// What an installation registers, and the uninstaller's texts.
inline constexpr char kMenuEntryDescription[] = "Changes the desktop wallpaper";
inline constexpr char kPublisher[] = "Zavorovaz";
inline constexpr char kProductVersion[] = "3.0";
inline constexpr char kUninstallCaption[] = "Uninstall Velmora";
// The product comes first, then the directory, the same order as in kNotInstalledFormat.
inline constexpr char kUninstallQuestionFormat[] = "Remove %s from %s?";
inline constexpr char kNotInstalledFormat[] = "%s is not installed in %s.";
inline constexpr char kRemoveUserDataQuestion[] =
    "Remove your settings and image list too?\r\nNo keeps them for a later installation.";
inline constexpr char kUninstalledFormat[] = "%s was removed.";
inline constexpr char kNotUninstalledFormat[] = "%s was not removed completely.";
inline constexpr char kUninstallRemovedHeader[] = "Removed:";
inline constexpr char kUninstallKeptUserData[] = "Your settings and image list were kept.";
// Starts in lower case and has no full stop, like kSettingsName, so it reads as a list item rather
// than a sentence.
inline constexpr char kUninstallEntryName[] = "the entry in the list of installed programs";
inline constexpr char kSettingsName[] = "your settings";

inline constexpr char kRunQuestion[] = "Do you want to now run the application you just installed?";
inline constexpr char kRunQuestionCaption[] = "Setup";

} // namespace velmora::setup_texts
