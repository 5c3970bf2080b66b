// The chart's look (its environment): the fields it takes in the engine record; and the shared
// property editor the objects use.
#include <algorithm>
#include <cmath>

#include "chartengine/admgrafico.h"
#include "chartengine/camposmotor.h"
#include "propertyeditor/editorpropiedades.h"
#include "utilkit/cmdgenerator.h"

namespace {

constexpr int kMaxBarrasExtras = 500;
constexpr int kMinDecimas = 40, kMaxDecimas = 400;

using namespace orv::motor;

// A font face: 1 to 31 bytes, no control characters.
bool NombreFuente(const CString& texto) {
  if (texto.IsEmpty() || texto.GetLength() >= LF_FACESIZE) return false;
  for (int i = 0; i < texto.GetLength(); ++i)
    if (static_cast<unsigned char>(texto[i]) < 0x20) return false;
  return true;
}

}  // namespace

// ---- the look as command fields ---------------------------------------------------------------

CString CAdministradorGrafico::ComandoEntorno(const tagENTORNO_GRAFICO& e) {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_BARRAS_EXTRAS, e.BarrasExtras);
  cmd.Add(CAMPO_COLOR_FONDO, static_cast<unsigned long>(e.Fondo));
  cmd.Add(CAMPO_COLOR_REJILLA, static_cast<unsigned long>(e.Rejilla));
  cmd.Add(CAMPO_COLOR_TEXTO_ESCALA, static_cast<unsigned long>(e.TextoEscala));
  cmd.Add(CAMPO_COLOR_CRUZ, static_cast<unsigned long>(e.Cruz));
  cmd.Add(CAMPO_MOSTRAR_REJILLA, e.MostrarRejilla ? 1 : 0);
  cmd.Add(CAMPO_FUENTE, e.Fuente);
  cmd.Add(CAMPO_DECIMAS_PUNTO, e.DecimasPunto);
  cmd.Add(CAMPO_PESO, e.Peso);
  cmd.Add(CAMPO_CURSIVA, e.Cursiva ? 1 : 0);
  return cmd.GetCommand();
}

BOOL CAdministradorGrafico::LeerComandoEntorno(const CString& texto, tagENTORNO_GRAFICO& entorno) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  tagENTORNO_GRAFICO e = entorno;
  int pos = 0;
  CString id, valor;
  bool bien = true;
  auto entero = [&](long long minimo, long long maximo, auto& destino) {
    long long v = 0;
    bien = LeerEntero(valor, minimo, maximo, v);
    if (bien) destino = static_cast<std::remove_reference_t<decltype(destino)>>(v);
  };
  while (bien && cmd.GetNextCampo(pos, id, valor)) {
    switch (orv::AtoI(id.GetString())) {
      case CAMPO_BARRAS_EXTRAS: entero(0, kMaxBarrasExtras, e.BarrasExtras); break;
      case CAMPO_COLOR_FONDO: entero(0, 0xFFFFFF, e.Fondo); break;
      case CAMPO_COLOR_REJILLA: entero(0, 0xFFFFFF, e.Rejilla); break;
      case CAMPO_COLOR_TEXTO_ESCALA: entero(0, 0xFFFFFF, e.TextoEscala); break;
      case CAMPO_COLOR_CRUZ: entero(0, 0xFFFFFF, e.Cruz); break;
      case CAMPO_MOSTRAR_REJILLA: entero(0, 1, e.MostrarRejilla); break;
      case CAMPO_FUENTE:
        bien = NombreFuente(valor);
        if (bien) e.Fuente = valor;
        break;
      case CAMPO_DECIMAS_PUNTO: entero(kMinDecimas, kMaxDecimas, e.DecimasPunto); break;
      case CAMPO_PESO: entero(1, 1000, e.Peso); break;
      case CAMPO_CURSIVA: entero(0, 1, e.Cursiva); break;
      default: break;  // not a field of the look
    }
  }
  if (!bien) return FALSE;
  entorno = e;
  return TRUE;
}

void CAdministradorGrafico::SetEntorno(const tagENTORNO_GRAFICO& entorno) {
  m_Entorno = entorno;
  LOGFONT lf{};
  orv::SetTextField(lf.lfFaceName, entorno.Fuente);
  lf.lfHeight = entorno.DecimasPunto;
  lf.lfWeight = entorno.Peso;
  lf.lfItalic = entorno.Cursiva ? 1 : 0;
  m_Fuente.DeleteObject();
  m_Fuente.CreatePointFontIndirect(&lf);
  m_Eje.SetBarrasExtras(entorno.BarrasExtras);
  ActualizarGrafico();
}

// ---- the property editor ----------------------------------------------

void CAdministradorGrafico::SetEditorPropiedades(CEditorPropiedades* pEditor) {
  m_pEditor = pEditor;
  for (auto& o : m_Propios) o->SetEditorPropiedades(pEditor);
}

BOOL CAdministradorGrafico::MostrarAlertasSeleccionado() {
  CObjetoGrafico* o = m_pSeleccionado;
  if (o == nullptr || m_pEditor == nullptr || !o->TieneAlertas()) return FALSE;
  o->SetEditorPropiedades(m_pEditor);
  o->OnMostrarPropiedades(0, 1);
  // The alert page is the one of the alert switches' row.
  CArrayAtributos* filas = o->GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i) {
    const st_Atributo& a = (*filas)[i];
    if (a.nTipo == ATRIB_INTERRUPTORES && a.strEtiqueta == "Alertas") {
      m_pEditor->SetPaginaActiva(a.nPagina);
      if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
      return TRUE;
    }
  }
  return FALSE;
}
