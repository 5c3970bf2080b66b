// The engine's data in a chart document: after the engine record (GetCommand), one block with its
// version and byte length, holding one object record per object: the header (format 1, id 11,
// pane, type code, handle) and the object's command string; a series or a calculation on a fixed
// scale of its own adds the scale's bounds after it. A reader that does not know the version passes
// over the block by its length.
//
// Loading trusts nothing and is all or nothing: the whole block is read and every record checked
// before the chart changes; a cut or damaged block throws the archive exception and the engine
// stays as it was. An object of an unregistered type is left out and logged.
#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/variant.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposmotor.h"
#include "chartengine/controlescala.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"
#include "utilkit/timelong.h"
#include "yrbcore/fuentedatos.h"

namespace {

constexpr int kVersionDatos = 1;
constexpr int kMaxBytesDatos = 64 * 1024 * 1024;
constexpr std::size_t kPasoLectura = 64 * 1024;
constexpr int kMaxObjetos = 100000;
constexpr int kMaxVentanas = 64;

// The number of a header text; -1 when it is none.
long Numero(const CString& t) {
  if (t.IsEmpty() || t.GetLength() > 10) return -1;
  for (int i = 0; i < t.GetLength(); ++i)
    if (t[i] < '0' || t[i] > '9') return -1;
  return orv::AtoL(t.GetString());
}

// The value of a field of a command string (empty when absent).
CString Campo(const CString& texto, int nCampo) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor))
    if (orv::AtoI(id.GetString()) == nCampo) return valor;
  return CString();
}

// The moment of a date field and a time field of a record; an invalid moment (no bound) when the
// date is absent or no date.
COleDateTime Momento(const CString& texto, int nCampoFecha, int nCampoHora) {
  const long fecha = orv::AtoL(Campo(texto, nCampoFecha).GetString());
  const long hora = orv::AtoL(Campo(texto, nCampoHora).GetString());
  if (fecha <= 0) return COleDateTime();
  return CTimeLong::GetOleDateTime(fecha, hora >= 0 && hora < 2400 ? hora : 0);
}

// The server of a price series' kind code (1 end of day, 0 intraday, 2 ticks); chosen by the
// compression for any other.
int ServidorDeTipo(const CString& texto) {
  const CString tipo = Campo(texto, 162);
  if (tipo == "1") return SERVIDOR_DIARIO;
  if (tipo == "0") return SERVIDOR_INTRADIA;
  if (tipo == "2") return SERVIDOR_TICKS;
  return SERVIDOR_AUTOMATICO;
}

// The fixed scale a record keeps: none (both fields absent), or a minimum below a maximum. FALSE
// for a damaged pair (one field alone, no number, out of bounds, not in order).
bool EscalaFijaDeRegistro(const CString& texto, bool& hay, double& minimo, double& maximo) {
  using namespace orv::motor;
  const CString tMinimo = Campo(texto, CAMPO_REG_ESCALA_MINIMO), tMaximo = Campo(texto, CAMPO_REG_ESCALA_MAXIMO);
  hay = !tMinimo.IsEmpty() || !tMaximo.IsEmpty();
  if (!hay) return true;
  return LeerReal(tMinimo, -kMaxCotaEscala, kMaxCotaEscala, minimo) &&
         LeerReal(tMaximo, -kMaxCotaEscala, kMaxCotaEscala, maximo) && minimo < maximo;
}

// The scale an object uses as its own (not its parent's) when it is one of the engine's.
CControlEscala* EscalaPropia(CObjetoGrafico* o) {
  return o->GetUsarEscalaObjetoPadre() ? nullptr : dynamic_cast<CControlEscala*>(o->GetControlEscala());
}

// The object of a chart that draws the first input of a calculation; null when none does.
CObjetoGrafico* ObjetoDeEntrada(CAdministradorGrafico& motor, CFuenteDatos* pFuente) {
  if (pFuente == nullptr || pFuente->GetNumeroProveedores() < 1) return nullptr;
  CFuenteDatos* entrada = pFuente->GetProveedor(0).Fuente;
  st_ObjetoFuente objeto;
  if (entrada == nullptr || entrada == pFuente || !motor.BuscarObjetoFuente(entrada->GetIDFuente(), &objeto))
    return nullptr;
  return objeto.pObjeto;
}

bool EscalaFijaValida(const CString& texto) {
  bool hay = false;
  double minimo = 0, maximo = 0;
  return EscalaFijaDeRegistro(texto, hay, minimo, maximo);
}

}  // namespace

std::vector<CAdministradorGrafico::tagREGISTRO_OBJETO> CAdministradorGrafico::RegistrosObjetos() {
  // Pane by pane, each pane's objects in order; but the reader takes a calculation's input from the
  // records before it, so a calculation waits for the objects that draw its inputs when they stand
  // in a pane further down (the objects of the panes below it go first meanwhile).
  std::vector<std::deque<CObjetoGrafico*>> ventanas(static_cast<std::size_t>(GetNumeroVentanas()));
  std::map<CFuenteDatos*, int> porEscribir;  // the sources the objects not yet written draw
  for (int v = 0; v < GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : GetVentana(v)->GetObjetos())
      if (o->IsSerializable()) {
        ventanas[static_cast<std::size_t>(v)].push_back(o);
        if (ClaseObjeto(o) != CLASE_OBJ_DIBUJO && o->GetFuente() != nullptr) ++porEscribir[o->GetFuente()];
      }
  const auto espera = [&](CObjetoGrafico* o) {
    CFuenteDatos* fuente = ClaseObjeto(o) != CLASE_OBJ_DIBUJO ? o->GetFuente() : nullptr;
    if (fuente == nullptr) return false;
    for (int i = 0; i < fuente->GetNumeroProveedores(); ++i) {
      CFuenteDatos* entrada = fuente->GetProveedor(i).Fuente;
      if (entrada != nullptr && entrada != fuente && porEscribir.count(entrada)) return true;
    }
    return false;
  };
  std::vector<tagREGISTRO_OBJETO> registros;
  const int estado = m_nEstadoDocumento;
  m_nEstadoDocumento = ESTADO_GRAFICO_ALMACENANDO;
  for (;;) {
    // The first pane whose next object waits for nothing; the first pane with objects left when
    // every one waits (inputs that lean on each other).
    std::size_t elegida = ventanas.size();
    for (std::size_t v = 0; v < ventanas.size(); ++v) {
      if (ventanas[v].empty()) continue;
      if (elegida == ventanas.size()) elegida = v;
      if (!espera(ventanas[v].front())) {
        elegida = v;
        break;
      }
    }
    if (elegida == ventanas.size()) break;
    CObjetoGrafico* o = ventanas[elegida].front();
    ventanas[elegida].pop_front();
    registros.push_back(RegistroObjeto(static_cast<int>(elegida), o));
    if (ClaseObjeto(o) != CLASE_OBJ_DIBUJO && o->GetFuente() != nullptr) {
      const auto it = porEscribir.find(o->GetFuente());
      if (it != porEscribir.end() && --it->second == 0) porEscribir.erase(it);
    }
  }
  m_nEstadoDocumento = estado;
  return registros;
}

CAdministradorGrafico::tagREGISTRO_OBJETO CAdministradorGrafico::RegistroObjeto(int nVentana, CObjetoGrafico* o) {
  CCmdGenerator cmd;
  CString ventana, tipo, handle;
  ventana.Format("%d", nVentana);
  tipo.Format("%d", o->GetTipoObject());
  handle.Format("%u", o->GetHandle());
  cmd.NewCommand(1, 11, ventana, tipo, handle);
  CString texto = cmd.GetCommand() + o->GetCommand();
  // A series or a calculation on a fixed scale of its own (an oscillator between 0 and 100) takes
  // its bounds along.
  CControlEscala* escala = EscalaPropia(o);
  if (ClaseObjeto(o) != CLASE_OBJ_DIBUJO && escala != nullptr && !escala->GetAutomatica() &&
      escala->GetMinimoManual() < escala->GetMaximoManual()) {
    CCmdGenerator cotas;
    cotas.Add(orv::motor::CAMPO_REG_ESCALA_MINIMO, escala->GetMinimoManual(), 10);
    cotas.Add(orv::motor::CAMPO_REG_ESCALA_MAXIMO, escala->GetMaximoManual(), 10);
    texto += cotas.GetCommand();
  }
  return {nVentana, o->GetTipoObject(), texto};
}

BOOL CAdministradorGrafico::LeerRegistroObjeto(const CString& texto, tagREGISTRO_OBJETO& registro) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  const long ventana = Numero(cmd.GetTexto(1)), tipo = Numero(cmd.GetTexto(2));
  if (cmd.GetFormat() != 1 || cmd.GetIDCommand() != 11 || ventana < 0 || ventana >= kMaxVentanas || tipo < 0 ||
      !CRegistroObjetos::Instancia().EsRegistrado(static_cast<int>(tipo)) || !EscalaFijaValida(texto))
    return FALSE;
  registro = {static_cast<int>(ventana), static_cast<int>(tipo), texto};
  return TRUE;
}

void CAdministradorGrafico::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The records go through an archive of their own, so that the block's length is known.
    CMemFile memoria;
    {
      CArchive interno(&memoria, CArchive::store);
      const std::vector<tagREGISTRO_OBJETO> registros = RegistrosObjetos();
      interno << static_cast<int>(registros.size());
      for (const tagREGISTRO_OBJETO& r : registros) interno << r.texto;
      interno.Close();
    }
    const auto bytes = static_cast<UINT>(memoria.GetLength());
    BYTE* datos = memoria.Detach();
    ar << kVersionDatos << static_cast<int>(bytes);
    ar.Write(datos, bytes);
    free(datos);
    return;
  }
  std::vector<tagREGISTRO_OBJETO> registros;
  if (LeerBloqueObjetos(ar, registros)) CargarRegistros(registros);
}

BOOL CAdministradorGrafico::LeerBloqueObjetos(CArchive& ar, std::vector<tagREGISTRO_OBJETO>& registros) {
  int version = 0, bytes = 0;
  ar >> version >> bytes;
  if (bytes < 0 || bytes > kMaxBytesDatos) AfxThrowArchiveException(CArchiveException::badIndex);
  // Read in steps: a length that lies costs no more memory than the bytes that are there.
  std::vector<BYTE> datos;
  while (datos.size() < static_cast<std::size_t>(bytes)) {
    const std::size_t leidos = datos.size();
    const auto paso = static_cast<UINT>(std::min<std::size_t>(kPasoLectura, static_cast<std::size_t>(bytes) - leidos));
    datos.resize(leidos + paso);
    if (ar.Read(datos.data() + leidos, paso) != paso) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  if (version != kVersionDatos) {
    // Data of another version: passed over by their length.
    TRACE_ERROR("Gráfico: datos de una versión desconocida; se omiten.");
    return FALSE;
  }
  // Every record is read and checked before anything changes.
  CMemFile memoria(datos.data(), static_cast<UINT>(datos.size()));
  CArchive interno(&memoria, CArchive::load);
  int n = 0;
  interno >> n;
  if (n < 0 || n > kMaxObjetos || n > bytes / 4) AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<tagREGISTRO_OBJETO> leidos;
  for (int i = 0; i < n; ++i) {
    CString texto;
    interno >> texto;
    CCmdGenerator cmd;
    cmd.SetCommand(texto);
    const long ventana = Numero(cmd.GetTexto(1)), tipo = Numero(cmd.GetTexto(2));
    if (cmd.GetIDCommand() != 11 || ventana < 0 || ventana >= kMaxVentanas || tipo < 0 || !EscalaFijaValida(texto))
      AfxThrowArchiveException(CArchiveException::badSchema);
    leidos.push_back({static_cast<int>(ventana), static_cast<int>(tipo), texto});
  }
  registros = std::move(leidos);
  return TRUE;
}

void CAdministradorGrafico::CargarRegistros(const std::vector<tagREGISTRO_OBJETO>& registros,
                                            std::map<long, int> entradas) {
  ++m_nBloqueo;
  m_nEstadoDocumento = ESTADO_GRAFICO_CARGANDO;
  // An object that is no source but serves one (an optimizer panel and its system) names it in its
  // record by the source's id (159); it learns the source's entry once every record is read, so
  // the source's record may come before or after its own.
  std::vector<std::pair<CObjetoGrafico*, long>> servidores;
  for (const tagREGISTRO_OBJETO& r : registros) {
    CObjetoGrafico* o = CrearDesdeRegistro(r, entradas);
    if (o == nullptr || r.tipo == OG_SERIE_PRECIOS || r.tipo == OG_INDICADOR || r.tipo == OG_SISTEMA ||
        r.tipo == OG_PAINT_BAR)
      continue;
    const CString id = Campo(r.texto, 159);
    if (!id.IsEmpty()) servidores.emplace_back(o, orv::AtoL(id.GetString()));
  }
  for (const auto& [o, id] : servidores) {
    const auto entrada = entradas.find(id);
    // Only an object still in a pane (one may have removed itself while it was made).
    if (entrada == entradas.end() || VentanaDeObjeto(o) == nullptr) continue;
    o->OnSetFuentePadreByID(entrada->second);
  }
  m_nEstadoDocumento = ESTADO_GRAFICO_NORMAL;
  --m_nBloqueo;
  Recolocar();
  // The objects have read their switches: their alerts go to the alert service now.
  EstablecerAlertas();
  ActualizarGrafico();
}

CObjetoGrafico* CAdministradorGrafico::CrearDesdeRegistro(const tagREGISTRO_OBJETO& r, std::map<long, int>& entradas) {
  if (!CRegistroObjetos::Instancia().EsRegistrado(r.tipo)) {
    CString aviso;
    aviso.Format("Gráfico: el objeto de tipo %d no tiene clase registrada; se omite.", r.tipo);
    TRACE_ERROR(aviso);
    return nullptr;
  }
  if (r.ventana < 0 || r.ventana >= kMaxVentanas) return nullptr;
  while (GetNumeroVentanas() <= r.ventana) CrearVentana();
  CObjetoGrafico* o = nullptr;
  if (r.tipo == OG_SERIE_PRECIOS || r.tipo == OG_INDICADOR || r.tipo == OG_SISTEMA || r.tipo == OG_PAINT_BAR) {
    // The source is requested again from its fields before the object reads its command.
    CFuenteDatos* fuente = FuenteDeRegistro(r.texto, entradas);
    if (fuente == nullptr) {
      TRACE_ERROR("Gráfico: no se pudo recuperar la fuente de un objeto; se omite.");
      return nullptr;
    }
    // A trading system's overlay comes back as the class of its type.
    if (r.tipo == OG_SERIE_PRECIOS) {
      o = InsertarSerie(fuente, r.ventana);
    } else {
      // A calculation hangs from the object that draws its input, as when it was inserted; over
      // that object, in its pane, it may draw on that object's scale (an average over the prices).
      CObjetoGrafico* padre = ObjetoDeEntrada(*this, fuente);
      const bool escalaPadre = padre != nullptr && VentanaDeObjeto(padre) == GetVentana(r.ventana) &&
                               Campo(r.texto, CAMPO_OG_USAR_ESCALA_PADRE) == "1";
      o = InsertarIndicador(fuente, r.ventana, escalaPadre ? padre : nullptr, r.tipo == OG_SISTEMA ? r.tipo : -1);
      if (o != nullptr && padre != nullptr) o->SetObjetoPadre(padre);
    }
  } else {
    o = CrearObjetoEnVentana(GetVentana(r.ventana), r.tipo, 1);
  }
  if (o == nullptr) return nullptr;
  o->SetCommand(r.texto);
  o->SetDibujando(FALSE);
  bool fija = false;
  double minimo = 0, maximo = 0;
  CControlEscala* escala = EscalaPropia(o);
  if (escala != nullptr && EscalaFijaDeRegistro(r.texto, fija, minimo, maximo) && fija) {
    escala->SetManual(minimo, maximo);
    escala->SetAutomatica(FALSE);
  }
  o->OnChangeEV(0);
  return o;
}

CFuenteDatos* CAdministradorGrafico::FuenteDeRegistro(const CString& texto, std::map<long, int>& entradas) {
  if (m_pAdmFuentes == nullptr) return nullptr;
  const long id = orv::AtoL(Campo(texto, 159).GetString());
  int indice = -1;
  if (orv::AtoI(Campo(texto, 150).GetString()) == 1) {
    // A price series of a symbol.
    VARIANT mercado, codigo, vendor;
    VariantInit(&mercado);
    VariantInit(&codigo);
    VariantInit(&vendor);
    mercado.vt = codigo.vt = vendor.vt = VT_BSTR;
    mercado.bstrVal = orv::BstrFromUtf8(Campo(texto, 152).GetString());
    codigo.bstrVal = orv::BstrFromUtf8(Campo(texto, 151).GetString());
    vendor.bstrVal = orv::BstrFromUtf8(Campo(texto, 153).GetString());
    const int compresion = std::clamp(orv::AtoI(Campo(texto, 157).GetString()), 1, 100000);
    const int tipo = std::clamp(orv::AtoI(Campo(texto, 158).GetString()), 0, 4);
    // The same date range and the same kind of series as the one saved.
    indice = m_pAdmFuentes->SolicitarFuente(mercado, codigo, compresion, tipo, Momento(texto, 155, 163),
                                            Momento(texto, 156, 164), vendor, -1, ServidorDeTipo(texto), FALSE);
    VariantClear(&mercado);
    VariantClear(&codigo);
    VariantClear(&vendor);
  } else {
    // A calculation on the source of an earlier record.
    // The catalog ids of the price series' kinds name no calculation: a source of that id would be
    // stored as a price series without a symbol, and lost on the next load.
    const long catalogo = orv::AtoL(Campo(texto, 154).GetString());
    const auto proveedor = entradas.find(orv::AtoL(Campo(texto, 179).GetString()));
    if (catalogo <= 0 || catalogo > 2000000 || proveedor == entradas.end()) return nullptr;
    if (catalogo == FUENTE_DIARIA || catalogo == FUENTE_INTRADIARIA || catalogo == FUENTE_TICKS) return nullptr;
    indice = m_pAdmFuentes->SolicitarIndicador(static_cast<int>(catalogo * 1000), proveedor->second, proveedor->second,
                                               nullptr);
    CFuenteDatos* base = m_pAdmFuentes->GetFuente(proveedor->second);
    if (indice >= 0 && base != nullptr)
      m_pAdmFuentes->CalcularFuente(indice, 0, std::max(0, base->GetTotalDatos(0) - 1), YRB_MODO_TOTAL);
  }
  if (indice < 0) return nullptr;
  entradas[id] = indice;
  return m_pAdmFuentes->GetFuente(indice);
}
