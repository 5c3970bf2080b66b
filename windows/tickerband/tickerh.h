// CTickerH: the controller of a horizontal ticker, and CEnlaceTickerH, its own link to the feed.
//
// The controller makes the strip (CVentanaticker, a topmost pop-up with a sizing border at
// (0, screen height - 52), screen-wide, 25 high until the font sets it to twice the point size),
// its speed control and its link object; it links itself to the feed, registers its codes, turns
// every symbol update into coloured ticker text and keeps its code list in a ".tkh" file.
//
// Entries. The strip shows one entry per code of its list, in list order, from the moment the
// code is in the list: first its name alone, then its latest quote. An update changes the entry
// of its code where it stands; it never adds a second one.
//
// Update texts (CEnlaceTickerH::OnTicks). A delivery may carry ticks of several symbols and any of
// their fields: the link keeps, per listed code, the latest texts of fields 1, 5 and 6 (and the
// value of 6), and each code the delivery touched whose field 1 is known gets its entry anew:
//   1,1  name  ' '  1,c  field-1  ' '  ["+"] field-6  ' '  1,c  field-5  "    "
// where 1,x is a colour marker, the name is the code without its first six characters and c is 2
// with a "+" when the field-6 value is 0 or more, else 3 with no sign added. While field 6 is not
// known the sign, the change and its blank are left out.
//
// Codes. A code the protocol cannot carry (over 22 characters) is left out when a list is given
// or read, with a line in Error.log.
//
// The workspace command (GetCommand / SetCommand): field 1850 is the path of the ".tkh" file
// (a "kov" name in Temp/, made once and rewritten with the current codes at every call), field
// 1851 the title (the strip's name comes back with the workspace), and each code is also written
// as a field 1852, in order, so that the workspace keeps the list even when Temp/ is emptied.
// SetCommand appends the codes of the 1852 fields when there are any, else the codes of the file,
// and registers them; a file that cannot be read (no field 1850, a missing or a cut file) is
// reported in Error.log and whatever was read is kept and registered.
//
// The ".tkh" file: a signed 32-bit count, then that many archive strings. Reading appends.
//
// Lifetime. The main frame owns the controller. Closing the strip only destroys the window; the
// frame deletes the controller afterwards, which unlinks it from the feed and ends the scroller.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/types.h"
#include "tickerband/listaticker.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/registros.h"

#include <string>
#include <unordered_map>

class CArchive;
class CSpinVelocidad;
class CTickerH;
class CVentanaticker;
class CWnd;

// The latest fields of a code: its name, the texts of fields 1, 5 and 6, the value of 6, and which
// of them arrived (bits 1, 2 and 4 for fields 1, 5 and 6).
struct st_tick_mostrado {
  CString strNombre;
  CString strCampo1;
  CString strCampo5;
  CString strCampo6;
  double dValor6 = 0.0;
  int nPresentes = 0;
};

class CEnlaceTickerH : public CObjectYrb {
public:
  explicit CEnlaceTickerH(CTickerH* pOwner) : m_pOwner(pOwner) {}

  void OnTicks(CArrayTick& ticks) override;
  void VerificarRegistroSimbolo() override;

  // The text of one update (the table above); an empty field-6 text leaves the change out.
  static CString TextoActualizacion(const CString& nombre, const CString& campo1, const CString& campo6,
                                    double valor6, const CString& campo5);
  // The text of a code that has no quote yet: its name alone.
  static CString TextoNombre(const CString& nombre);
  // The name a code shows: the code without its first six characters.
  static CString NombreDeCodigo(const CString& codigo);
  // The latest fields of a code, or null.
  const st_tick_mostrado* GetMostrado(const CString& codigo) const;

private:
  CTickerH* m_pOwner = nullptr;
  std::unordered_map<std::string, st_tick_mostrado> m_mostrados;  // by code
};

class CTickerH : public CObject {
public:
  static constexpr int kRetardoMinimo = 10;
  static constexpr int kRetardoMaximo = 50;
  static constexpr int kAltoInicial = 25;
  static constexpr int kDistanciaAbajo = 52;
  static constexpr int kLargoCodigo = 22;  // the longest code the protocol carries
  static constexpr int CAMPO_ARCHIVO = 1850;
  static constexpr int CAMPO_TITULO = 1851;
  static constexpr int CAMPO_CODIGO = 1852;

  // Makes the strip (owned by the application's main window, hidden), its speed control and the
  // link object.
  CTickerH();
  ~CTickerH() override;
  CTickerH(const CTickerH&) = delete;
  CTickerH& operator=(const CTickerH&) = delete;

  // Links to the feed, titles and fills the list (an st_lista_ticker, or null), registers the
  // codes and applies the font. Called once, right after construction.
  void Inicializa(CObjectYrb* pEnlace, long* pLista);

  CWnd* GetVentana() const;
  CVentanaticker* GetVentanaTicker() const { return m_pVentana; }
  CSpinVelocidad* GetSpin() const { return m_pSpin; }
  CEnlaceTickerH* GetEnlace() const { return m_pEnlace; }
  void SetActivo(bool bActivo);
  void Close();
  void SetTitulo(const CString& titulo);
  CString GetTitulo() const { return m_strTitulo; }
  void SetTexto(const CString& texto);
  void AddSt(const CString& texto);
  // The entry of a code takes the text where it stands (a code without entry gets one, last).
  void SetEntrada(const CString& codigo, const CString& texto);
  void SetFuente(const CString& cara, int puntos);
  void SetFuenteLog(LOGFONT* pLf);
  void GetFuenteLog(LOGFONT* pLf) const;
  void SetOn();
  void SetOff();
  void SetFColor(int color);
  void SetBColor(int color);
  void SetPaleta(int nIndice, int color);
  void Recalcula();
  CString GetCommand();
  // TRUE when every code source was read whole.
  BOOL SetCommand(const CString& comando);
  void OnVerificarRegistroSimbolo();
  void Serialize(CArchive& ar) override;

  const CStringArray& GetCodigos() const { return m_aCodigos; }
  BOOL TieneCodigo(const CString& codigo) const;
  CString GetArchivo() const { return m_strArchivo; }
  int GetRetardoMinimo() const { return m_nRetardoMinimo; }
  int GetRetardoMaximo() const { return m_nRetardoMaximo; }

  // The title a list's path gives: its file name without folder and extension, "NoName" for none.
  static CString TituloDeRuta(const CString& ruta);
  // Whether the protocol can carry a code (at most 22 characters).
  static BOOL CodigoValido(const CString& codigo);

protected:
  // Read or write the code-list file; file errors reach the caller (a CFileException*).
  void Load();
  void Save();

private:
  void Registrar();
  // Appends a code; a code the protocol cannot carry is left out with a line in Error.log.
  void AnadirCodigo(const CString& codigo);

  CVentanaticker* m_pVentana = nullptr;
  CSpinVelocidad* m_pSpin = nullptr;
  CEnlaceTickerH* m_pEnlace = nullptr;
  CObjectYrb* m_pEnlaceRT = nullptr;
  CString m_strTitulo;
  CString m_strArchivo;
  CStringArray m_aCodigos;
  int m_nRetardoMinimo = kRetardoMinimo;
  int m_nRetardoMaximo = kRetardoMaximo;
};
