/*
 * Defines the interface's virtual destructor out of line, with default behaviour.
 */
#include "chartengine/creadorabstract.h"

CCreadorAbstract::~CCreadorAbstract() = default;
