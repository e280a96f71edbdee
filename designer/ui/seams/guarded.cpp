/*
 * Turns an exception that escaped a handler into text and shows it in the installed error box.
 * Guard catches whatever the body throws, ShowException asks ExceptionText for the message and
 * then Dialogs() shows it.
 */
#include "designer/ui/seams/guarded.h"

#include "designer/ui/seams/ui_services.h"
#include "platform/exception.h"

namespace QN::ui {

std::string ExceptionText(std::exception_ptr error) {
    try {
        // Rethrowing is the only way to learn what type an exception_ptr holds; the first catch
        // that matches wins.
        std::rethrow_exception(error);
    } catch (const QN::Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        // A thrown null C string gives empty text.
        return text ? text : "";
    } catch (...) {
        return "An unexpected error occurred.";
    }
}

void ShowException(std::exception_ptr error) {
    const std::string text = ExceptionText(error);
    // The box itself must not throw out of a handler either.
    try {
        Dialogs().ShowError(text);
    } catch (...) {
    }
}

bool Guard(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

}  // namespace QN::ui
