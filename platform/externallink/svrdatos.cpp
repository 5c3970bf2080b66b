#include "externallink/svrdatos.h"

#include "base/fields.h"
#include "externallink/compresion.h"
#include "utilkit/errorlog.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSvrDatos, CFuenteMemoria)
IMPLEMENT_DYNAMIC(CSvrDatosINT, CSvrDatos)
IMPLEMENT_DYNAMIC(CSvrDatosFD, CSvrDatos)

namespace {

// A bound of the date range as YYYYMMDD, or 0 when it bounds nothing.
long Limite(const COleDateTime& fecha) {
  if (fecha.GetStatus() != COleDateTime::valid || static_cast<DATE>(fecha) < 1.0) return 0;
  return fecha.GetYear() * 10000L + fecha.GetMonth() * 100L + fecha.GetDay();
}

}  // namespace

CSvrDatos::CSvrDatos(const tagSIMBOLO& simbolo, BOOL bIntradia, const char* pszExtension)
    : CFuenteMemoria(bIntradia, orv::GetTextField(simbolo.Codigo)), m_Simbolo(simbolo), m_pszExtension(pszExtension) {}

CSvrDatos::~CSvrDatos() = default;

tagSIMBOLO* CSvrDatos::GetSimbolo(int n) { return n == 0 ? &m_Simbolo : nullptr; }

st_variable CSvrDatos::GetDatos(int nBarra, int nCampo, int) { return CFuenteMemoria::GetDatos(nBarra, nCampo, 0); }

const double* CSvrDatos::GetSerieContigua(int nCampo, int) { return CFuenteMemoria::GetSerieContigua(nCampo, 0); }

void CSvrDatos::Cargar(CString carpeta) {
  m_Ruta = RutaBasePrecios(carpeta.View(), m_Simbolo) + m_pszExtension;
  std::vector<tagBARRA> barras;
  if (!LeerFicheroPrecios(m_Ruta, barras, m_Lectura)) {
    Vaciar();
    TRACE_ERROR("No se han podido cargar los precios de " + GetNombreFuente() + ": " + m_Lectura.error);
    return;
  }
  if (m_Lectura.nLineasDescartadas > 0) {
    CString texto;
    texto.Format("Precios de %s («%s»): %d líneas descartadas; la primera, %s",
                 static_cast<const char*>(GetNombreFuente()), m_Ruta.c_str(), m_Lectura.nLineasDescartadas,
                 static_cast<const char*>(m_Lectura.error));
    TRACE_ERROR(texto);
  }
  const long desde = Limite(GetFechaInicial()), hasta = Limite(GetFechaFinal());
  if (desde != 0 || hasta != 0) {
    std::erase_if(barras,
                  [&](const tagBARRA& b) { return (desde != 0 && b.Fecha < desde) || (hasta != 0 && b.Fecha > hasta); });
  }
  CompactarBarras(barras, m_Lectura.bIntradia, GetTipoCompresion(), GetCompresion(), m_Lectura.nForma);
  Vaciar();
  Anadir(barras);
}

CSvrDatosINT::CSvrDatosINT(tagSIMBOLO simbolo, int nCompresion) : CSvrDatos(simbolo, TRUE, ".min") {
  SetCompresion(nCompresion);
}

CSvrDatosFD::CSvrDatosFD(tagSIMBOLO simbolo) : CSvrDatos(simbolo, FALSE, ".fd") { SetCompresion(1); }
