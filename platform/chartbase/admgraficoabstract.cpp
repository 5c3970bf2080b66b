#include "chartbase/admgraficoabstract.h"

IMPLEMENT_DYNAMIC(CAdmGraficoAbstract, CObjectYrb)

CAdmGraficoAbstract::CAdmGraficoAbstract() = default;

CAdmGraficoAbstract::~CAdmGraficoAbstract() = default;
