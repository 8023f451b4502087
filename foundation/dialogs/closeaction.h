#pragma once
// What a form's close handler asks for when the form closes.
enum class TCloseAction {
    caNone,      // the form stays open
    caHide,      // the form is hidden (the default)
    caFree,      // the form is hidden and freed by whoever showed it, once
    caMinimize,
};
