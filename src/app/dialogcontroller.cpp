/*
 * Holds only the out-of-line destructor of the dialog controller base class.
 */
#include "app/dialogcontroller.h"

DialogController::~DialogController() = default;
