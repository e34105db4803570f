#pragma once
// Today's sign-in page, when today's sign-in is still to be done: the daily reward calendar for the
// first seven days signed in, the wheel after them. Opened on the running scene, centred.

class PageBase;

namespace sign_in {

// The page opened, or nullptr when today is already signed in (or nothing could be shown).
PageBase* openTodaysPage();

}  // namespace sign_in
