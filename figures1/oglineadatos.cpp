// COGLineaDatos: members and their defaults, the command string, the copy properties, the colour
// rules and the catalog default of a parameter.
#include "figures1/oglineadatos.h"

#include <climits>
#include <cmath>

#include "catalogs/admcatalogo.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/objectgdi.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/camposfuente.h"
#include "profile/profile.h"
#include "propertyeditor/objectep.h"
#include "utilkit/appdir.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"
#include "yrbcore/variable.h"

IMPLEMENT_DYNAMIC(COGLineaDatos, CObjetoGrafico)

namespace {

// The object's own fields.
enum : int {
  // These numbers are written into stored charts and copied texts, so changing one makes earlier
  // texts lose that setting.
  CAMPO_BARRA_PAR = 109,
  CAMPO_APERTURA_PAR = 110,
  CAMPO_CIERRE_PAR = 111,
  CAMPO_BARRA_IMPAR = 112,
  CAMPO_APERTURA_IMPAR = 113,
  CAMPO_CIERRE_IMPAR = 114,
  CAMPO_COLOR_UNICO_SI = 120,
  CAMPO_COLOR_UNICO = 121,
  CAMPO_BANDA_HISTO = 122,
  CAMPO_RELLENO_HISTO = 125,
  CAMPO_ID_INTERNO = 2300,
  CAMPO_BORDE_VELA = 2500,
  CAMPO_VELA_BAJISTA = 2502,
  CAMPO_VELA_ALCISTA = 2503,
  CAMPO_VELAS_COLOR_DIA = 2505
};

// The odd-day colours and the fill of a price series (end of day) and of any other source.
constexpr COLORREF kImparOtras = 0x800000;
constexpr COLORREF kRellenoPrecios = 0x800000;
constexpr COLORREF kRellenoOtras = 0xFF0000;

// The most a copy-properties text can lack and still say nothing.
constexpr int kMinCopiaPropiedades = 28;

// The colour of a command field, or null for a field that is no colour.
COLORREF* CampoColor(COGLineaDatos& o, int nCampo) {
  // Both directions use this map: AnadirCampos writes through it and SetCommand reads through it.
  // A colour added here is accepted from a text at once, but is written only when its id also
  // stands in kCamposComando or kCamposCopia.
  switch (nCampo) {
    case CAMPO_BARRA_PAR: return &o.m_crBarraPar;
    case CAMPO_APERTURA_PAR: return &o.m_crAperturaPar;
    case CAMPO_CIERRE_PAR: return &o.m_crCierrePar;
    case CAMPO_BARRA_IMPAR: return &o.m_crBarraImpar;
    case CAMPO_APERTURA_IMPAR: return &o.m_crAperturaImpar;
    case CAMPO_CIERRE_IMPAR: return &o.m_crCierreImpar;
    case CAMPO_COLOR_UNICO: return &o.m_crColorUnico;
    case CAMPO_RELLENO_HISTO: return &o.m_crRellenoHisto;
    case CAMPO_BORDE_VELA: return &o.m_crBordeVela;
    case CAMPO_VELA_BAJISTA: return &o.m_crVelaBajista;
    case CAMPO_VELA_ALCISTA: return &o.m_crVelaAlcista;
    default: return nullptr;
  }
}

// The colour and candle fields of the command string and of the copy properties, in their order.
constexpr int kCamposComando[] = {CAMPO_RELLENO_HISTO, CAMPO_COLOR_UNICO_SI, CAMPO_COLOR_UNICO, CAMPO_VELAS_COLOR_DIA,
                                  CAMPO_VELA_ALCISTA,  CAMPO_BARRA_PAR,      CAMPO_APERTURA_PAR, CAMPO_CIERRE_PAR,
                                  CAMPO_VELA_BAJISTA,  CAMPO_BARRA_IMPAR,    CAMPO_BORDE_VELA,   CAMPO_APERTURA_IMPAR,
                                  CAMPO_CIERRE_IMPAR};
// Leaves out fields 125, 2502, 2503 and 2505 of the list above, so pasting copied properties does
// not touch the target's histogram fill, its two candle colours or its candle switch.
constexpr int kCamposCopia[] = {CAMPO_COLOR_UNICO_SI, CAMPO_COLOR_UNICO, CAMPO_BARRA_PAR,      CAMPO_APERTURA_PAR,
                                CAMPO_CIERRE_PAR,     CAMPO_BARRA_IMPAR, CAMPO_BORDE_VELA,     CAMPO_APERTURA_IMPAR,
                                CAMPO_CIERRE_IMPAR};

template <std::size_t N>
void AnadirCampos(CCmdGenerator& cmd, COGLineaDatos& o, const int (&campos)[N]) {
  for (int id : campos) {
    // An id without a colour must be one of the two switches: whatever is not CAMPO_COLOR_UNICO_SI
    // is written with m_bVelasColorDia, so another kind of field in the lists needs a branch of
    // its own.
    if (const COLORREF* c = CampoColor(o, id))
      cmd.Add(id, static_cast<unsigned>(*c));
    else
      cmd.Add(id, id == CAMPO_COLOR_UNICO_SI ? o.m_bColorUnico : o.m_bVelasColorDia);
  }
}

// Whether a command carries fields of the special representation.
bool TieneRepSpecial(const CCmdGenerator& cmd) {
  int pos = 0;
  CString id, valor;
  long long campo = 0;
  while (cmd.GetNextCampo(pos, id, valor))
    if (orv::campos::LeerEntero(id, orv::camposfuente::CAMPO_REP_PRIMERO, orv::camposfuente::CAMPO_REP_ULTIMO, campo))
      return true;
  return false;
}

// Where the program keeps the catalog.
CString RutaCatalogo() { return GetAppDirectory() + "Datos/General/Catalogo.dat"; }

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

COGLineaDatos::COGLineaDatos(CRect*, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int, int)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, 1) {
  // The base owns the tracker once SetTracker has it; m_pTrackerBarra only keeps the typed pointer
  // that selection, dragging and scale changes go through.
  m_pTrackerBarra = new CTrackerBarra(pEscala, &m_aHandles);
  SetTracker(m_pTrackerBarra);
  m_pAdmFuentes = pAdmGrafico != nullptr ? pAdmGrafico->GetAdmFuentes() : nullptr;
  const bool precios = pFuente != nullptr && pFuente->GetTipoFuente() == FUENTE_DIARIA;
  // A daily source gets black for its odd days, any other source 0x800000, which is a dark blue as
  // a COLORREF.
  m_crBarraImpar = m_crAperturaImpar = m_crCierreImpar = precios ? 0 : kImparOtras;
  m_crRellenoHisto = precios ? kRellenoPrecios : kRellenoOtras;
  m_bVelasColorDia = VelasColorDiaPerfil();
  m_nTipoRepresentacion = 1;
  m_nEstilo = 0;
  m_bDibujando = TRUE;
  m_bSeleccionado = FALSE;
  // Calls the base by name: it only brings the base's copy of the colour level with m_crBarraPar,
  // whereas this class's own SetColor works on the bar, open and close colours.
  CObjetoGrafico::SetColor(m_crBarraPar);
  // A chart that keeps ids (a paste, a drop, a template) gives the object its id from the record.
  if (pAdmGrafico == nullptr || !pAdmGrafico->GetMantenerIds()) SetInternalID(CObjectGDI::GetUniqueID());
}

// Pens left by an interrupted paint are deleted with the object.
COGLineaDatos::~COGLineaDatos() { COGLineaDatos::BorrarPens(); }

int COGLineaDatos::VelasColorDiaPerfil() {
  // The stored value is turned round: 0, also the default when the entry is missing, answers 1,
  // and any other number answers 0.
  return orv::AppProfile().GetProfileInt("Graficos", "Bullish_Bearish_Candle_Default", 0) == 0 ? 1 : 0;
}

// ---- settings of a line (object-wide here) -------------------------------------------------------------

int COGLineaDatos::GetTipoRepLinea(int) { return GetTipoRepresentacion(); }
// Answers the even-day bar colour even while one single colour is in use; GetColor is the one that
// takes m_bColorUnico into account.
COLORREF COGLineaDatos::GetColorLinea(int) { return m_crBarraPar; }
int COGLineaDatos::GetEstiloLinea(int) { return GetEstilo(); }
int COGLineaDatos::GetGrosorLinea(int) { return GetGrosor(); }
COLORREF COGLineaDatos::GetColorRellenoHisto(int) { return m_crRellenoHisto; }
double COGLineaDatos::GetBandaHisto(int) { return m_dBandaHisto; }
void COGLineaDatos::SetTipoRepLinea(int n, int) { SetTipoRepresentacion(n); }

void COGLineaDatos::SetTipoRepresentacion(int n) {
  CObjetoGrafico::SetTipoRepresentacion(n);
  if (m_pFuente != nullptr) m_pFuente->SetTipoRepGraf(n);
}
void COGLineaDatos::SetColorLinea(COLORREF cr, int) { m_crBarraPar = cr; }
void COGLineaDatos::SetEstiloLinea(int n, int) { SetEstilo(n); }
void COGLineaDatos::SetGrosorLinea(int n, int) { SetGrosor(n); }
void COGLineaDatos::SetColorRellenoHisto(COLORREF cr, int) { m_crRellenoHisto = cr; }
void COGLineaDatos::SetBandaHisto(double d, int) { m_dBandaHisto = d; }

// ---- state -------------------------------------------------------------------------------------------

void COGLineaDatos::OnChangeEV(int) { CalcularTracker(m_nLineaActiva + 1000); }

void COGLineaDatos::SetSeleccionado(int b) {
  CObjetoGrafico::SetSeleccionado(b);
  m_pTrackerBarra->SetSeleccionar(b, 0, nullptr);
}

BOOL COGLineaDatos::GetArrastrando() { return m_pTrackerBarra->CambiandoTamano(); }

void COGLineaDatos::SetControlEscala(CControlEscalaAbstract* p) {
  CObjetoGrafico::SetControlEscala(p);
  // The tracker was given its scale in the constructor and would go on using the old one without
  // this call.
  m_pTrackerBarra->SetControlEscala(p);
}

void COGLineaDatos::OnResetStatus() {
  if (m_pFuente != nullptr) m_pFuente->ResetStatus();
}

// ---- command string ----------------------------------------------------------------------------------

CString COGLineaDatos::GetCommand() {
  // The base's colour field carries the object's colour (the set or line in use), whatever
  // changed it since it was read.
  CObjetoGrafico::SetColor(GetColor());
  return CObjetoGrafico::GetCommand() + CrearCommand();
}

CString COGLineaDatos::GetCommandFuenteDatos() {
  CCmdGenerator cmd;
  orv::camposfuente::EscribirFuente(cmd, m_pFuente, m_pAdmGrafico);
  GetCommandParametrosFD(&cmd);
  return cmd.GetCommand();
}

void COGLineaDatos::GetCommandParametrosFD(CCmdGenerator* pCmd) {
  if (pCmd == nullptr || m_pFuente == nullptr) return;
  orv::camposfuente::EscribirParametros(*pCmd, m_pFuente->GetParametros(), GetDecimales());
}

CString COGLineaDatos::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_BANDA_HISTO, m_dBandaHisto, GetDecimales());
  AnadirCampos(cmd, *this, kCamposComando);
  orv::camposfuente::EscribirRepSpecial(cmd, m_pFuente);
  // Only a chart being stored writes the object's id. A text made in any other state has no field
  // 2300, so an object that reads it keeps the id it already has.
  if (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_ALMACENANDO)
    cmd.Add(CAMPO_ID_INTERNO, GetInternalID());
  return GetCommandFuenteDatos() + cmd.GetCommand();
}

// Reads a text in stages: base fields through the base, own fields in one walk, then the
// parameters, a reload where the compression is special, and last the handles and the base's
// colour. An own field that is missing or out of range leaves its member unchanged, which lets
// SetCopyProperties pass a partial text.
void COGLineaDatos::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  // A text that carries the special representation carries it whole: the percentages, written
  // only when set, are not set unless it has them.
  if (m_pFuente != nullptr && TieneRepSpecial(cmd)) {
    m_pFuente->DelParamRepSpecial(1);
    m_pFuente->DelParamRepSpecial(7);
  }
  // Progress through the source's parameter list, moved on by EvalueCommandParametros as fields
  // are read; a value left from an earlier text would make the first parameters be skipped.
  m_nParamLeido = 0;
  m_nCamposParamLeidos = 0;
  CObjetoGrafico::SetCommand(strCommand);
  const BOOL mantenerIds = m_pAdmGrafico != nullptr && m_pAdmGrafico->GetMantenerIds();
  int pos = 0;
  CString id, valor;
  // inicio is where the current field starts, saved because GetNextCampo moves pos past it. It is
  // updated in the loop header so that the continue statements update it too.
  for (int inicio = pos; cmd.GetNextCampo(pos, id, valor); inicio = pos) {
    long long campo = 0, n = 0;
    // The base has already read the ids of its range in CObjetoGrafico::SetCommand; without this
    // test they would fall through to the parameter reader.
    if (!orv::campos::LeerEntero(id, INT_MIN, INT_MAX, campo) ||
        (campo >= CAMPO_BASE_PRIMERO && campo <= CAMPO_BASE_ULTIMO))
      continue;
    if (COLORREF* c = CampoColor(*this, static_cast<int>(campo))) {
      // Accepts 0 to 16777215, the three colour bytes; 16777216, or a text that is no number,
      // keeps the present colour.
      if (orv::campos::LeerEntero(valor, 0, 0xFFFFFF, n)) *c = static_cast<COLORREF>(n);
      continue;
    }
    switch (static_cast<int>(campo)) {
      case CAMPO_COLOR_UNICO_SI:
        if (orv::campos::LeerEntero(valor, 0, 1, n)) m_bColorUnico = static_cast<int>(n);
        break;
      case CAMPO_BANDA_HISTO: {
        double d = 0.0;
        if (orv::campos::LeerDoble(valor, d)) m_dBandaHisto = d;
        break;
      }
      case CAMPO_VELAS_COLOR_DIA:
        if (orv::campos::LeerEntero(valor, 0, 1, n)) {
          m_bVelasColorDia = static_cast<int>(n);
          m_bVelasLeido = 1;
        }
        break;
      case CAMPO_ID_INTERNO:
        if (!mantenerIds && orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) SetInternalID(static_cast<int>(n));
        break;
      case orv::camposfuente::CAMPO_PROV_OBJETO:
        if (!mantenerIds && orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n))
          SetInternalIDPadre(static_cast<int>(n));
        break;
      default:
        // The special representation has the first say: a field it takes does not reach the
        // parameter reader.
        if (orv::camposfuente::LeerRepSpecial(m_pFuente, static_cast<int>(campo), valor)) break;
        // The whole-number form of the value (0 when it is none) and its text.
        if (!orv::campos::LeerEntero(valor, LONG_MIN, LONG_MAX, n)) n = 0;
        EvalueCommandParametros(static_cast<long>(campo), static_cast<long>(n), valor, inicio, &cmd);
        EvalueOtherCampos(static_cast<long>(campo), static_cast<long>(n), valor);
        break;
    }
  }
  // Applied once after the walk, not field by field, so a text with five parameter fields asks for
  // one recalculation. A text without any, such as copied properties, does not recalculate the
  // source here.
  if (m_nCamposParamLeidos > 0 && m_pFuente != nullptr && m_pAdmFuentes != nullptr) {
    // The manager applies the list; the chart recalculates the source and its dependents.
    if (m_pAdmFuentes->SetParametrosFuente(m_pFuente->GetIDFuente(), m_pFuente->GetParametros()) == 1) {
      tagFECHA_HORA fecha{};
      OnNeedCalculate(m_pFuente, fecha, YRB_MODO_COMANDO);
    }
  }
  // A special compression is rebuilt from the price files.
  if (m_pFuente != nullptr && IsSpecialCompresion(-1))
    m_pFuente->Cargar(GetAppDirectory("Config", "Directory") + "Livaro/Datos/");
  CalcularTracker(m_nLineaActiva + 1000);
  // The base may have taken another colour from the text; its copy is set again from the values
  // just read, by the same choice as GetColor.
  CObjetoGrafico::SetColor(m_bColorUnico ? m_crColorUnico : m_crBarraPar);
}

void COGLineaDatos::EvalueCommandParametros(long lCampo, long, CString strTexto, int nPosicion, CCmdGenerator* pCmd) {
  if (m_pFuente == nullptr || pCmd == nullptr) return;
  CParametros* lista = m_pFuente->GetParametros();
  // Once the whole list has been read, further fields are ignored; so are fields for a source
  // without parameters.
  if (lista == nullptr || lista->IsEmpty() || m_nParamLeido >= lista->GetSize()) return;
  orv::camposfuente::CLectorParametros lector(lista, GetNombre(), m_nParamLeido);
  // A field the reader refuses leaves both counters alone, so the same parameter is tried with the
  // next field. After a match the next call starts at GetSiguiente, and the count of fields read
  // tells SetCommand that there is something to apply.
  if (!lector.Leer(static_cast<int>(lCampo), strTexto, *pCmd, nPosicion)) return;
  m_nParamLeido = lector.GetSiguiente();
  m_nCamposParamLeidos += lector.GetLeidos();
}

// ---- copy properties ---------------------------------------------------------------------------------

CString COGLineaDatos::GetCopyProperties() {
  CCmdGenerator cmd;
  AnadirCampos(cmd, *this, kCamposCopia);
  return CString() + cmd.GetCommand();
}

void COGLineaDatos::SetCopyProperties(CString strPropiedades) {
  if (strPropiedades.GetLength() < kMinCopiaPropiedades) return;
  SetCommand(strPropiedades);
}

// ---- colours -----------------------------------------------------------------------------------------

COLORREF COGLineaDatos::GetColor() { return m_bColorUnico ? m_crColorUnico : m_crBarraPar; }

void COGLineaDatos::SetColor(COLORREF cr) {
  if (m_bColorUnico) {
    m_crColorUnico = cr;
    return;
  }
  COLORREF& barra = m_bDiaParSeleccionado ? m_crBarraPar : m_crBarraImpar;
  COLORREF& apertura = m_bDiaParSeleccionado ? m_crAperturaPar : m_crAperturaImpar;
  COLORREF& cierre = m_bDiaParSeleccionado ? m_crCierrePar : m_crCierreImpar;
  // Open and close follow the bar only while they equal it, so the comparisons must come before
  // the bar changes. With bar and open 0xFF0000 and close 0x00FF00, setting 0x800000 gives bar and
  // open 0x800000 and leaves close at 0x00FF00.
  if (apertura == barra) apertura = cr;
  if (cierre == barra) cierre = cr;
  barra = cr;
}

int COGLineaDatos::CompareColors(CObjetoGrafico* pOtro) {
  auto* otro = dynamic_cast<COGLineaDatos*>(pOtro);
  if (otro == nullptr) return 0;
  // Only this object's own mode decides what is compared; the other's is not asked.
  if (m_bColorUnico) return m_crColorUnico == otro->m_crColorUnico ? 1 : 0;
  // One equal pair is enough, and pairs are taken position by position: an even bar equal to the
  // other's odd bar does not count. Two daily series that still have the constructor's black odd
  // days therefore compare as equal.
  return m_crBarraPar == otro->m_crBarraPar || m_crAperturaPar == otro->m_crAperturaPar ||
                 m_crCierrePar == otro->m_crCierrePar || m_crBarraImpar == otro->m_crBarraImpar ||
                 m_crAperturaImpar == otro->m_crAperturaImpar || m_crCierreImpar == otro->m_crCierreImpar
             ? 1
             : 0;
}

void COGLineaDatos::OnSuavizarColor(CObjetoGrafico* pOtro) {
  // Starts from the other object's colours when it is of this class, otherwise from its own, and
  // then shifts them by 100, so the result stays related to the starting colour but can be told
  // apart from it.
  if (auto* otro = dynamic_cast<COGLineaDatos*>(pOtro)) {
    if (m_bColorUnico) {
      m_crColorUnico = otro->m_crColorUnico;
    } else {
      m_crBarraPar = otro->m_crBarraPar;
      m_crAperturaPar = otro->m_crAperturaPar;
      m_crCierrePar = otro->m_crCierrePar;
      m_crBarraImpar = otro->m_crBarraImpar;
      m_crAperturaImpar = otro->m_crAperturaImpar;
      m_crCierreImpar = otro->m_crCierreImpar;
    }
  }
  if (m_bColorUnico) {
    m_crColorUnico = GetNewColor(m_crColorUnico, 100);
    return;
  }
  for (COLORREF* c : {&m_crBarraPar, &m_crAperturaPar, &m_crCierrePar, &m_crBarraImpar, &m_crAperturaImpar,
                      &m_crCierreImpar})
    *c = GetNewColor(*c, 100);
}

// Moves each colour byte by k, up where there is room and down otherwise. With k at 100 a byte of
// 154 becomes 254 and one of 155 becomes 55; 0x800000 becomes 0xE46464.
COLORREF COGLineaDatos::GetNewColor(COLORREF cr, int k) {
  COLORREF nuevo = 0;
  for (int desplazamiento = 0; desplazamiento < 24; desplazamiento += 8) {
    const int b = static_cast<int>((cr >> desplazamiento) & 0xFF);
    const int v = (b < 255 - k ? b + k : b - k) & 0xFF;
    nuevo |= static_cast<COLORREF>(v) << desplazamiento;
  }
  if (nuevo != (cr & 0xFFFFFF)) return nuevo;
  // A step that comes back to the same colour (k a multiple of 256): every byte goes down.
  nuevo = 0;
  for (int desplazamiento = 0; desplazamiento < 24; desplazamiento += 8) {
    const int b = static_cast<int>((cr >> desplazamiento) & 0xFF);
    nuevo |= static_cast<COLORREF>((b - k) & 0xFF) << desplazamiento;
  }
  return nuevo;
}

// ---- catalog default ---------------------------------------------------------------------------------

LRESULT COGLineaDatos::OnEstablecePredeterminado(UINT, LPARAM lParam) {
  // lParam must point to an st_ValorPredeterminado that lives until the call returns; null answers
  // 0. Every answer of 0 comes before the catalog is changed.
  const auto* valor = reinterpret_cast<const st_ValorPredeterminado*>(lParam);
  if (valor == nullptr || m_pFuente == nullptr || m_pAdmFuentes == nullptr || m_pAdmGrafico == nullptr) return 0;
  tagENTRADA_FUENTE entrada;
  if (!m_pAdmFuentes->CopiarEntrada(m_pFuente->GetIDFuente(), entrada)) return 0;
  CAdmCatalogo* catalogo = m_pAdmGrafico->GetAdmCatalogo();
  if (catalogo == nullptr) return 0;
  const long id = entrada.IdCatalogo;
  // The source's entry names its catalog item, and the parameter is found there by name, not by
  // its place in the source's list; a position outside the item's parameters changes nothing.
  const int pos = catalogo->GetParamPos(id, valor->strNombre);
  if (pos < 0 || pos >= catalogo->GetItemNumeroParametros(id)) return 0;
  catalogo->SetParamPredeterminado(id, pos, CCatVariant(valor->dValor));
  // Kept at once with the catalog's safe save, so that the default outlives this run.
  catalogo->Save(RutaCatalogo());
  return 1;
}

// ---- registration ------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesLineaDatos() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  r.RegistrarClase(OG_SERIE_PRECIOS,
                   [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
                      CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
                     return new COGLineaDatos(rc, v, a, f, p, e, n);
                   });
  // Registers a role, not a drawing tool number: the price series can be asked for by role without
  // knowing its type code.
  r.RegistrarRol(ROL_SERIE_PRECIOS, OG_SERIE_PRECIOS);
  // A user calculation's catalog item names its project in the source fields.
  orv::camposfuente::SetLectorProgId([](CAdmCatalogo* pCatalogo, long lId) -> CString {
    return pCatalogo != nullptr ? pCatalogo->GetItemProgId(lId) : CString();
  });
}

}  // namespace orv
