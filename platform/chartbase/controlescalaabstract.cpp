/*
 * Defines the scale interface's virtual destructor out of line, in one place.
 */
#include "chartbase/controlescalaabstract.h"

CControlEscalaAbstract::~CControlEscalaAbstract() = default;
