/*
 * Checks the boxes that the message helpers raise, through a ScriptedUserInterface that records
 * each box's text, title, icon and buttons and gives back a scripted answer. Questions go through
 * AskConfirmation under the " Programmhinweis " title with an exclamation icon, and the caller
 * gets the answer the box gave. Notices are OK boxes under the same title, with a fixed wording
 * where one exists. A general error is a critical OK box titled " Dorvan - Error " and carries the
 * caller's text unchanged.
 */
#include "foundation/Messages.h"

#include "testsupport/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace kalmora {
namespace {

// The cases pair each scripted answer with the expected return, and the expected buttons with each
// question.
TEST(MessagesTest, QuestionsShowTheirTextAndReturnYesOnlyForYes)
{
    struct Case {
        Question Asked;
        MessageAnswer Answer;
        std::string_view Text;
        MessageAnswer Expected;
        MessageButtons Buttons;  // questions that delete stored data default to "Nein"
    };
    // RemoveReports and InitialiseDepartments delete stored data, so they expect YesNoDefaultNo;
    // the other two expect plain YesNo.
    const Case cases[] = {
        {Question::RemoveReports, MessageAnswer::Yes, " Ausgewählte Intensivberichte entfernen ?", MessageAnswer::Yes,
         MessageButtons::YesNoDefaultNo},
        {Question::SaveChanges, MessageAnswer::No, " Änderungen speichern ?", MessageAnswer::No, MessageButtons::YesNo},
        {Question::OverwriteProtocol, MessageAnswer::Yes, " Bestehende Protokolldatei überschreiben ?",
         MessageAnswer::Yes, MessageButtons::YesNo},
        {Question::InitialiseDepartments, MessageAnswer::No,
         " Alle zu den ausgewählten Abteilungen im Kalmora vorhandenen Daten vor dem Import löschen? ?",
         MessageAnswer::No, MessageButtons::YesNoDefaultNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        ScriptedUserInterface ui;
        // The answer is scripted before AskConfirmation is called, because the box returns it as
        // soon as it is shown.
        ui.ScriptAnswer(c.Answer);
        EXPECT_EQ(AskConfirmation(ui, c.Asked), c.Expected);
        // Exactly one box per question; a second box or none at all fails before front() is read.
        ASSERT_EQ(ui.Messages().size(), 1u);
        const auto& box = ui.Messages().front();
        EXPECT_EQ(box.Text, c.Text);
        EXPECT_EQ(box.Title, " Programmhinweis ");
        EXPECT_EQ(box.Icon, MessageIcon::Exclamation);
        EXPECT_EQ(box.Buttons, c.Buttons);
    }
}

TEST(MessagesTest, NoticesAreOkBoxesWithTheirText)
{
    // Each enumerator is paired with its exact wording, leading blank and closing "!" included.
    const std::pair<Notice, std::string_view> cases[] = {
        {Notice::InvalidFileName, " Ungültiger Dateiname!"},
        {Notice::NothingSelected, " Wählen Sie mindestens ein Element aus!"},
        {Notice::NoDataImported, " Es wurden noch keine Daten importiert!"},
        {Notice::OnlyOneReport, " Nur einen Intensivbericht auswählen!"},
        {Notice::NoSearchTerm, " Geben Sie mindestens einen Suchbegriff ein!"},
        {Notice::PatientNotFound, " Keinen entsprechenden Patienten gefunden!"},
        {Notice::PatientFound, " Entsprechenden Patienten gefunden, Suchergebnis markiert!"},
        {Notice::NoDischargedPatients, " Intensivberichte enthalten keine entlassenen TISS-Patienten!"},
    };
    for (const auto& [notice, text] : cases) {
        SCOPED_TRACE(text);
        ScriptedUserInterface ui;
        ShowNotice(ui, notice);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages().front().Text, text);
        EXPECT_EQ(ui.Messages().front().Title, " Programmhinweis ");
        EXPECT_EQ(ui.Messages().front().Buttons, MessageButtons::Ok);
    }
    // A notice without a fixed wording still says what happened, in the same style: a leading blank,
    // a closing "!".
    for (Notice notice :
         {Notice::NoFileSelected, Notice::TooManyFiles, Notice::UnreadableDirectory, Notice::InvalidBirthDate}) {
        // For these enumerators only the form is checked, since the test fixes no wording for
        // them.
        const auto text = NoticeText(notice);
        // On failure, streaming the text into the message shows what NoticeText actually returned.
        EXPECT_TRUE(text.starts_with(' ') && text.ends_with('!')) << text;
    }
}

TEST(MessagesTest, GeneralErrorIsACriticalBoxWithTheCallersText)
{
    ScriptedUserInterface ui;
    // No leading blank is added to the caller's text, unlike question and notice texts, which
    // carry one.
    ShowGeneralError(ui, "Die Eingabe ist ungültig!");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages().front().Text, "Die Eingabe ist ungültig!");
    // The title differs from the " Programmhinweis " title that questions and notices use.
    EXPECT_EQ(ui.Messages().front().Title, " Dorvan - Error ");
    EXPECT_EQ(ui.Messages().front().Icon, MessageIcon::Critical);
    EXPECT_EQ(ui.Messages().front().Buttons, MessageButtons::Ok);
}

}  // namespace
}  // namespace kalmora
