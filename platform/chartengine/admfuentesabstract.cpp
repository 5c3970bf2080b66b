/*
 * Defines the data-source interface's runtime class and its defaulted constructor and destructor.
 */
#include "chartengine/admfuentesabstract.h"

IMPLEMENT_DYNAMIC(CAdmFuentesAbstract, CObjectYrb)

CAdmFuentesAbstract::CAdmFuentesAbstract() = default;

CAdmFuentesAbstract::~CAdmFuentesAbstract() = default;
