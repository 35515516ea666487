#pragma once

#include <QString>
#include <functional>
#include <vector>

// The program's message boxes: German buttons, the application title as the default caption.
namespace planorix {

enum class BoxKind { Stop, Information, YesNo, NoYes, Error, ErrorWithRetry };
enum class BoxAnswer { Ok, Yes, No, Quit, Retry, Ignore };

struct BoxRequest {
    BoxKind kind;
    QString text;
    QString caption;
};

// While a hook is set, it answers every box in place of the user and nothing is shown.
using BoxHook = std::function<BoxAnswer(const BoxRequest&)>;
BoxHook setMessageBoxHook(BoxHook hook);  // returns the previous hook

// A stop box with one "OK" button.
void stopBox(const QString& text, const QString& caption = {});
void infoBox(const QString& text, const QString& caption = {});
// True for "Ja". askYesNo preselects "Ja", askNoYes preselects "Nein".
bool askYesNo(const QString& text, const QString& caption = {});
bool askNoYes(const QString& text, const QString& caption = {});
// The error window: "Beenden", and "Wiederholen" and "Ignorieren" with ErrorWithRetry.
BoxAnswer errorBox(const QString& text, bool canContinue);

// For tests: answers boxes from a script (Yes / Ok / Ignore once it runs out) and records them.
class ScriptedBoxes {
public:
    explicit ScriptedBoxes(std::vector<BoxAnswer> answers = {});
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    const std::vector<BoxRequest>& shown() const { return shown_; }

private:
    BoxAnswer answer(const BoxRequest& request);

    std::vector<BoxAnswer> answers_;
    std::vector<BoxRequest> shown_;
    BoxHook previous_;
};

}  // namespace planorix
