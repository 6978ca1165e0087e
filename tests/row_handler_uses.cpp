// The ways the forms make their rows' handlers, which must compile, and (with
// LEFT_UNINITIALISED) a handler declared without "{}", which must not: it would delete whatever
// its memory held. Compiled only, by row_handler_compile_test.sh.
#include <functional>

#include "ui/designed.h"

void RowHandlerUses() {
    using Handler = ui::RowHandler<std::function<void(ui::Control& sender)>>;
    ui::DesignedEvents events;
    ui::DesignedEvents cleared{};
    ui::DesignedEvents given{.OnClick = [](ui::Control&) {}};
    Handler copy = given.OnClick;
    events = given;
    (void)cleared;
    (void)copy;
#ifdef LEFT_UNINITIALISED
    Handler handler;
    (void)handler;
#endif
}
