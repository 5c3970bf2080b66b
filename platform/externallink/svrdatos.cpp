#include "externallink/svrdatos.h"

#include "base/fields.h"
#include "externallink/compresion.h"
#include "utilkit/errorlog.h"
#include "yrbcore/barcsv.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

IMPLEMENT_DYNAMIC(CSvrDatos, CFuenteMemoria)
IMPLEMENT_DYNAMIC(CSvrDatosINT, CSvrDatos)
IMPLEMENT_DYNAMIC(CSvrDatosFD, CSvrDatos)

namespace {

// A bound of the date range as YYYYMMDD, or 0 when it bounds nothing.
long Limite(const COleDateTime& fecha) {
  if (fecha.GetStatus() != COleDateTime::valid || static_cast<DATE>(fecha) < 1.0) return 0;
  return fecha.GetYear() * 10000L + fecha.GetMonth() * 100L + fecha.GetDay();
}

// Quote-field numbers of the ticks the series read.
enum : int {
  kCampoUltimo = 1,
  kCampoHora = 5,
  kCampoVolUltimo = 9,
  kCampoVolumen = 14,
  kCampoMinimo = 17,
  kCampoMaximo = 18,
  kCampoApertura = 19,
  kCampoPosicionesAbiertas = 36,
  // The data server's bars so far, lines of the bar file (see svrdatos.h).
  kCampoBarraDia = 101,
  kCampoBarraMinuto = 102,
};

std::string_view SinBlancos(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// The number a tick carries: its whole text read with '.' (or a lone ',') as decimal point, or
// its value when it has no text. FALSE for text that is no number, infinities and the no-value
// marker.
BOOL NumeroTick(const tagTICK& t, double& valor) {
  const std::string_view texto = SinBlancos(t.Texto.View());
  if (texto.empty()) {
    valor = t.Valor;
  } else {
    std::string s(texto);
    if (s.find('.') == std::string::npos) std::replace(s.begin(), s.end(), ',', '.');
    char* fin = nullptr;
    valor = orv::StrToD(s.c_str(), &fin);
    if (fin != s.c_str() + s.size()) return FALSE;
  }
  return std::isfinite(valor) && !EsSinValor(valor);
}

// The time of day of a tick of field 5 as HHMM: "H:MM", "H:MM:SS", "HHMM" or "HHMMSS".
BOOL HoraTick(const tagTICK& t, long& lHora) {
  const std::string_view texto = SinBlancos(t.Texto.View());
  int partes[3] = {0, 0, 0};
  int n = 0, digitos = 0;
  const bool conPuntos = texto.find(':') != std::string_view::npos;
  for (const char c : texto) {
    if (c == ':') {
      if (digitos == 0 || digitos > 2 || ++n > 2) return FALSE;
      digitos = 0;
    } else if (c >= '0' && c <= '9') {
      if (conPuntos) {
        partes[n] = partes[n] * 10 + (c - '0');
      } else {  // HHMM[SS]: two digits a part
        if (digitos >= 6) return FALSE;
        partes[digitos / 2] = partes[digitos / 2] * 10 + (c - '0');
      }
      ++digitos;
    } else {
      return FALSE;
    }
  }
  if (conPuntos ? (n == 0 || digitos != 2) : (digitos != 4 && digitos != 6)) return FALSE;
  if (partes[0] > 23 || partes[1] > 59 || partes[2] > 59) return FALSE;
  lHora = partes[0] * 100L + partes[1];
  return TRUE;
}

long MinutosDia(long lHora) { return lHora / 100 * 60 + lHora % 100; }

// The bar a tick of kCampoBarraDia (bIntradia clear) or kCampoBarraMinuto carries; FALSE when its
// text is no bar of that kind.
BOOL BarraTick(const tagTICK& t, BOOL bIntradia, tagBARRA& barra) {
  int nTipo = bIntradia ? 1 : 0;
  CString error;
  return LeerLineaBarraCSV(SinBlancos(t.Texto.View()), barra, nTipo, error) && barra.Cierre > 0 && barra.Minimo > 0 &&
         barra.Volumen >= 0;
}

}  // namespace

CSvrDatos::CSvrDatos(const tagSIMBOLO& simbolo, BOOL bIntradia, const char* pszExtension)
    : CFuenteMemoria(bIntradia, orv::GetTextField(simbolo.Codigo)),
      m_Periodos(bIntradia, GetTipoCompresion(), GetCompresion()),
      m_Simbolo(simbolo),
      m_strCodigo(orv::GetTextField(simbolo.Codigo)),
      m_pszExtension(pszExtension) {}

CSvrDatos::~CSvrDatos() = default;

tagSIMBOLO* CSvrDatos::GetSimbolo(int n) { return n == 0 ? &m_Simbolo : nullptr; }

// Every line is the series' line; 1000 + n its representation data.
st_variable CSvrDatos::GetDatos(int nBarra, int nCampo, int nLinea) {
  return CFuenteMemoria::GetDatos(nBarra, nCampo, nLinea >= 1000 ? 1000 : 0);
}

const double* CSvrDatos::GetSerieContigua(int nCampo, int nLinea) {
  return CFuenteMemoria::GetSerieContigua(nCampo, nLinea >= 1000 ? 1000 : 0);
}

void CSvrDatos::Cargar(CString carpeta) {
  m_Ruta = RutaBasePrecios(carpeta.View(), m_Simbolo) + m_pszExtension;
  m_Periodos = CPeriodos(EsIntradia(), GetTipoCompresion(), GetCompresion());
  m_lHasta = Limite(GetFechaFinal());
  std::vector<tagBARRA> barras;
  if (!LeerFicheroPrecios(m_Ruta, barras, m_Lectura)) {
    PrepararVivo(barras);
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
  const long desde = Limite(GetFechaInicial()), hasta = m_lHasta;
  if (desde != 0 || hasta != 0) {
    std::erase_if(barras,
                  [&](const tagBARRA& b) { return (desde != 0 && b.Fecha < desde) || (hasta != 0 && b.Fecha > hasta); });
  }
  PrepararVivo(barras);
  CompactarBarras(barras, m_Lectura.bIntradia, GetTipoCompresion(), GetCompresion(), m_Lectura.nForma);
  Vaciar();
  Anadir(barras);
  TrasCargar();
}

void CSvrDatos::PrepararVivo(const std::vector<tagBARRA>& barras) { m_nFechasUltima = m_Periodos.FechasUltima(barras); }

void CSvrDatos::OnTicks(CArrayTick& ticks) {
  if (std::any_of(ticks.begin(), ticks.end(), [this](const tagTICK& t) { return EsDelSimbolo(t); })) {
    const COleDateTime ahora = m_Reloj ? m_Reloj() : COleDateTime::GetCurrentTime();
    const long hoy = Limite(ahora);
    if (hoy != 0 && EnRango(hoy)) {
      tagFECHA_HORA primera;
      if (AplicarTicks(ticks, hoy, ahora.GetHour() * 100L + ahora.GetMinute(), primera)) {
        SetLastStatus(hoy, ahora.GetHour() * 3600L + ahora.GetMinute() * 60L + ahora.GetSecond());
        OnNeedCalculate(this, primera, YRB_MODO_TIEMPOREAL);
      }
    }
  }
  CFuenteMemoria::OnTicks(ticks);
}

// ---- intraday ----------------------------------------------------------------------------------

CSvrDatosINT::CSvrDatosINT(tagSIMBOLO simbolo, int nCompresion) : CSvrDatos(simbolo, TRUE, ".min") {
  SetCompresion(nCompresion);
}

int CSvrDatosINT::Completar(CString carpeta) {
  if (GetRuta().empty() || GetLectura().nForma != BARRAS_PRECIOS || GetNumBarras() == 0) {
    Cargar(carpeta);
    return GetNumBarras();
  }
  std::vector<tagBARRA> crudas;
  tagLECTURA_PRECIOS lectura;
  if (!LeerFicheroPrecios(GetRuta(), crudas, lectura) || lectura.nForma != BARRAS_PRECIOS) {
    TRACE_ERROR("No se han podido completar los precios de " + GetNombreFuente() + ": " + lectura.error);
    return 0;
  }
  const long desde = Limite(GetFechaInicial()), hasta = Limite(GetFechaFinal());
  std::erase_if(crudas,
                [&](const tagBARRA& b) { return (desde != 0 && b.Fecha < desde) || (hasta != 0 && b.Fecha > hasta); });
  std::vector<tagBARRA> archivo = crudas;
  CompactarBarras(archivo, lectura.bIntradia, GetTipoCompresion(), GetCompresion(), lectura.nForma);

  const auto antes = [](const tagBARRA& a, const tagBARRA& b) {
    return a.Fecha != b.Fecha ? a.Fecha < b.Fecha : a.Hora < b.Hora;
  };
  const int n = GetNumBarras();
  std::vector<tagBARRA> serie;
  serie.reserve(static_cast<std::size_t>(n) + archivo.size());
  for (int i = 0; i < n; ++i) serie.push_back(GetBarra(i));
  const tagBARRA ultima = serie.back();
  std::vector<tagBARRA> todas;
  todas.reserve(serie.size() + archivo.size());
  int anadidas = 0;
  std::size_t i = 0, j = 0;
  while (i < serie.size() || j < archivo.size()) {
    if (j == archivo.size() || (i < serie.size() && !antes(archivo[j], serie[i]))) {
      // The series' own bar; the file's of the same period gives way to it.
      if (j < archivo.size() && !antes(serie[i], archivo[j])) ++j;
      todas.push_back(serie[i++]);
    } else {
      todas.push_back(archivo[j++]);
      ++anadidas;
    }
  }
  if (anadidas == 0) return 0;
  Vaciar();
  Anadir(todas);
  // A last bar that came from the file: live updates go on from the file's bars.
  if (antes(ultima, todas.back())) PrepararVivo(crudas);
  return anadidas;
}

BOOL CSvrDatosINT::AplicarTicks(const CArrayTick& ticks, long lHoy, long lAhora, tagFECHA_HORA& primera) {
  if (GetLectura().nForma != BARRAS_PRECIOS) return FALSE;  // an intraday breadth series takes none
  BOOL bCambio = FALSE;
  // The trade being put together: which of its fields came already.
  BOOL bPrecio = FALSE, bVolumen = FALSE, bHora = FALSE;
  double dPrecio = 0, dVolumen = 0;
  long lHora = 0;
  auto cerrar = [&] {
    if (bPrecio || bVolumen) {
      const long hora = bHora ? lHora : (m_lHoraFeed >= 0 ? m_lHoraFeed : lAhora);
      // A trade of late evening that arrives after the clock's midnight is of the day before: dated
      // today it would be a bar hours ahead, before which every later trade would fall.
      const long dia = MinutosDia(hora) - MinutosDia(lAhora) > 12 * 60 ? CFuenteMemoria::SumarDias(lHoy, -1) : lHoy;
      tagFECHA_HORA fecha;
      if (Operar(bPrecio, dPrecio, bVolumen ? dVolumen : 0.0, dia, hora, fecha) && !bCambio) {
        primera = fecha;
        bCambio = TRUE;
      }
    }
    bPrecio = bVolumen = bHora = FALSE;
  };
  for (const tagTICK& t : ticks) {
    if (!EsDelSimbolo(t)) continue;
    double valor = 0;
    long hora = 0;
    switch (t.Campo) {
      case kCampoUltimo:
        if (!NumeroTick(t, valor)) break;
        if (bPrecio) cerrar();
        dPrecio = valor;
        bPrecio = TRUE;
        break;
      case kCampoVolUltimo:
        if (!NumeroTick(t, valor) || valor < 0) break;
        if (bVolumen) cerrar();
        dVolumen = valor;
        bVolumen = TRUE;
        break;
      case kCampoHora:
        if (!HoraTick(t, hora)) break;
        if (bHora) cerrar();
        lHora = m_lHoraFeed = hora;
        bHora = TRUE;
        break;
      case kCampoBarraMinuto: {
        tagBARRA minuto;
        if (!BarraTick(t, TRUE, minuto)) break;
        cerrar();
        tagFECHA_HORA fecha;
        if (PonerMinuto(minuto, TRUE, fecha) && !bCambio) {
          primera = fecha;
          bCambio = TRUE;
        }
        break;
      }
      default: break;
    }
  }
  cerrar();
  return bCambio;
}

void CSvrDatosINT::PrepararVivo(const std::vector<tagBARRA>& barras) {
  CSvrDatos::PrepararVivo(barras);
  m_bMinuto = !barras.empty();
  m_bPrevias = FALSE;
  if (!m_bMinuto) return;
  m_Minuto = barras.back();
  const std::size_t k = m_Periodos.BarrasUltima(barras);
  if (k < 2) return;
  m_Previas = barras[barras.size() - k];
  for (std::size_t i = barras.size() - k + 1; i + 1 < barras.size(); ++i) AcumularBarra(m_Previas, barras[i]);
  m_bPrevias = TRUE;
}

BOOL CSvrDatosINT::Operar(BOOL bPrecio, double dPrecio, double dVolumen, long lFecha, long lHora,
                          tagFECHA_HORA& fecha) {
  const int n = GetNumBarras();
  if (!bPrecio && n == 0) return FALSE;
  if (!bPrecio) dPrecio = GetBarra(n - 1).Cierre;
  return PonerMinuto(tagBARRA{lFecha, lHora, dPrecio, dPrecio, dPrecio, dPrecio, dVolumen, 0}, FALSE, fecha);
}

BOOL CSvrDatosINT::PonerMinuto(tagBARRA minuto, BOOL bSustituir, tagFECHA_HORA& fecha) {
  const int n = GetNumBarras();
  tagBARRA ultima;
  POSICION_PERIODO posicion = PERIODO_SIGUIENTE;
  if (n > 0) {
    ultima = GetBarra(n - 1);
    posicion = m_Periodos.Posicion(ultima, m_nFechasUltima, minuto.Fecha, minuto.Hora);
  }
  minuto.InteresAbierto = ultima.InteresAbierto;  // carried over
  if (posicion == PERIODO_ANTERIOR) return FALSE;
  if (posicion == PERIODO_SIGUIENTE) {
    m_Minuto = minuto;
    m_bMinuto = TRUE;
    m_bPrevias = FALSE;
    m_Periodos.Sellar(minuto, minuto.Fecha, minuto.Hora);
    Anadir(minuto);
    m_nFechasUltima = 1;
    fecha = tagFECHA_HORA{static_cast<std::int32_t>(minuto.Fecha), static_cast<std::int32_t>(minuto.Hora)};
    return TRUE;
  }
  // The period of the last bar: the minute it is at, a later one, or (a trade that came late) an
  // earlier one, which the minute it is at takes.
  const auto clave = [](const tagBARRA& b) { return b.Fecha * 10000L + b.Hora; };
  if (!m_bMinuto) {
    m_Previas = ultima;  // what the bar holds, whatever its minutes
    m_bPrevias = TRUE;
    m_Minuto = minuto;
    m_bMinuto = TRUE;
  } else if (clave(minuto) > clave(m_Minuto)) {
    if (m_bPrevias)
      AcumularBarra(m_Previas, m_Minuto);
    else
      m_Previas = m_Minuto;
    m_bPrevias = TRUE;
    m_Minuto = minuto;
  } else if (bSustituir) {
    // The data server's bar of the minute holds every trade of it so far.
    if (clave(minuto) < clave(m_Minuto)) return FALSE;
    m_Minuto = minuto;
  } else {
    AcumularBarra(m_Minuto, minuto);
  }
  tagBARRA b = m_Minuto;
  if (m_bPrevias) {
    b = m_Previas;
    AcumularBarra(b, m_Minuto);
  }
  b.Fecha = ultima.Fecha;
  b.Hora = ultima.Hora;
  if (minuto.Fecha > ultima.Fecha) {  // a period of days takes a new date
    b.Fecha = minuto.Fecha;
    ++m_nFechasUltima;
  }
  fecha = tagFECHA_HORA{static_cast<std::int32_t>(b.Fecha), static_cast<std::int32_t>(b.Hora)};
  if (bSustituir && MismoDia(b, ultima) && b.Hora == ultima.Hora) return FALSE;
  SetBarra(n - 1, b);
  return TRUE;
}

// ---- end of day --------------------------------------------------------------------------------

CSvrDatosFD::CSvrDatosFD(tagSIMBOLO simbolo)
    : CSvrDatos(simbolo, FALSE, ".fd"), m_pDiaVivo(CDiaVivo::DelSimbolo(GetCodigo())) {
  SetCompresion(1);
}

void CSvrDatosFD::PrepararVivo(const std::vector<tagBARRA>& barras) {
  CSvrDatos::PrepararVivo(barras);
  m_bDia = !barras.empty();
  m_bBase = FALSE;
  if (!m_bDia) return;
  m_Dia = barras.back();
  const std::size_t k = m_Periodos.BarrasUltima(barras);
  if (k < 2) return;
  const std::size_t desde = barras.size() - k, hasta = barras.size() - 1;
  m_Base = barras[desde];
  for (std::size_t i = desde + 1; i < hasta; ++i) Juntar(m_Base, barras[i]);
  m_bBase = TRUE;
}

void CSvrDatosFD::Juntar(tagBARRA& base, const tagBARRA& b) const {
  if (GetLectura().nForma == BARRAS_AMPLITUD)
    AcumularAmplitud(base, b);
  else
    AcumularBarra(base, b);
}

void CSvrDatosFD::TrasCargar() {
  if (GetLectura().nForma != BARRAS_PRECIOS) return;  // a breadth day comes whole with its ticks
  if (m_bDia) m_pDiaVivo->Guardado(m_Dia);
  tagBARRA dia;
  tagFECHA_HORA primera;
  // A day that ticks reached while this series was not there.
  if (m_pDiaVivo->GetDia(dia, TRUE) && EnRango(dia.Fecha) && Limite(GetFechaInicial()) <= dia.Fecha)
    PonerDia(dia, primera);
}

BOOL CSvrDatosFD::AplicarAmplitud(const CArrayTick& ticks, long lHoy, tagFECHA_HORA& primera) {
  // The day's counts so far, each field as it comes: advances, declines and the volume of each.
  tagBARRA dia;
  dia.Fecha = lHoy;
  if (m_bDia && m_Dia.Fecha == lHoy) dia = m_Dia;
  BOOL bAlguno = FALSE;
  for (const tagTICK& t : ticks) {
    if (!EsDelSimbolo(t)) continue;
    double valor = 0;
    if (!NumeroTick(t, valor) || valor < 0) continue;
    double* campo = nullptr;
    switch (t.Campo) {
      case kCampoMaximo: campo = &dia.Maximo; break;
      case kCampoMinimo: campo = &dia.Minimo; break;
      case kCampoVolumen: campo = &dia.Volumen; break;
      case kCampoPosicionesAbiertas: campo = &dia.InteresAbierto; break;
      default: break;
    }
    if (campo == nullptr) continue;
    *campo = valor;
    bAlguno = TRUE;
  }
  return bAlguno && PonerDia(dia, primera);
}

BOOL CSvrDatosFD::AplicarTicks(const CArrayTick& ticks, long lHoy, long, tagFECHA_HORA& primera) {
  if (GetLectura().nForma == BARRAS_AMPLITUD) return AplicarAmplitud(ticks, lHoy, primera);
  if (GetLectura().nForma != BARRAS_PRECIOS) return FALSE;
  tagVALORES_DIA valores;
  BOOL bServidor = FALSE;
  for (const tagTICK& t : ticks) {
    if (!EsDelSimbolo(t)) continue;
    tagBARRA barra;
    if (t.Campo == kCampoBarraDia && BarraTick(t, FALSE, barra)) {
      // Its trades came before the batch's trades that follow it: it goes in first.
      bServidor = m_pDiaVivo->Servidor(barra) || bServidor;
      continue;
    }
    double valor = 0;
    if (!NumeroTick(t, valor)) continue;
    switch (t.Campo) {
      case kCampoUltimo: valores.precios.push_back(valor); break;
      case kCampoApertura:
        valores.apertura = valor;
        valores.bApertura = TRUE;
        break;
      case kCampoMaximo:
        valores.maximo = valor;
        valores.bMaximo = TRUE;
        break;
      case kCampoMinimo:
        valores.minimo = valor;
        valores.bMinimo = TRUE;
        break;
      case kCampoVolumen:
        if (valor < 0) break;
        valores.volumen = valor;
        valores.bVolumen = TRUE;
        break;
      default: break;
    }
  }
  if (valores.Vacio() && !bServidor) return FALSE;
  if (!valores.Vacio()) m_pDiaVivo->Aplicar(lHoy, valores);
  tagBARRA dia;
  // Another series of the symbol may have taken the batch first: what counts is whether this
  // series' day differs from the shared one.
  return m_pDiaVivo->GetDia(dia) && dia.Fecha <= lHoy && PonerDia(dia, primera);
}

BOOL CSvrDatosFD::PonerDia(const tagBARRA& dia, tagFECHA_HORA& primera) {
  if (m_bDia && dia.Fecha < m_Dia.Fecha) return FALSE;
  const BOOL bHoy = m_bDia && m_Dia.Fecha == dia.Fecha;
  const BOOL bIgual = MismoDia(m_Dia, dia) &&
                      (GetLectura().nForma != BARRAS_AMPLITUD || m_Dia.InteresAbierto == dia.InteresAbierto);
  if (bHoy && bIgual && GetNumBarras() > 0) return FALSE;
  const int n = GetNumBarras();
  tagBARRA b = dia;
  if (n == 0) {
    Anadir(b);
    m_nFechasUltima = 1;
  } else {
    if (!bHoy) {
      switch (m_Periodos.Posicion(GetBarra(n - 1), m_nFechasUltima, dia.Fecha, 0)) {
        case PERIODO_ANTERIOR: return FALSE;
        case PERIODO_MISMO:  // the days of the last bar so far become the base of today's
          m_Base = GetBarra(n - 1);
          m_bBase = TRUE;
          ++m_nFechasUltima;
          break;
        case PERIODO_SIGUIENTE: m_bBase = FALSE; break;
      }
    }
    if (bHoy || m_bBase) {
      if (m_bBase) {
        b = m_Base;
        Juntar(b, dia);
        b.Fecha = dia.Fecha;
        b.Hora = 0;
      }
      SetBarra(n - 1, b);
    } else {
      Anadir(b);
      m_nFechasUltima = 1;
    }
  }
  m_Dia = dia;
  m_bDia = TRUE;
  primera = tagFECHA_HORA{static_cast<std::int32_t>(b.Fecha), 0};
  return TRUE;
}
