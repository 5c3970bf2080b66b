// The helper of calc's tests:
//   calc_pruebas serie N FILE      writes N daily bars of the test series (testsupport/serie_diaria.h)
//   calc_pruebas comparar A B COTA compares two outputs of calc row by row: the same rows and
//                                  headers, the same empty fields, numbers within a relative COTA
//                                  (0: equal); says the first difference.
// Exit status: 0 written or alike, 1 different or unreadable, 2 wrong arguments.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "testsupport/serie_diaria.h"

namespace {

bool Leer(const char* ruta, std::vector<std::string>& lineas) {
  std::ifstream in(ruta, std::ios::binary);
  if (!in) return false;
  std::string l;
  while (std::getline(in, l)) lineas.push_back(l);
  return true;
}

std::vector<std::string> Campos(const std::string& linea) {
  std::vector<std::string> campos(1);
  for (char c : linea) {
    if (c == ',') campos.emplace_back();
    else campos.back() += c;
  }
  return campos;
}

bool Numero(const std::string& texto, double& valor) {
  char* fin = nullptr;
  valor = orv::StrToD(texto.c_str(), &fin);
  return !texto.empty() && fin == texto.c_str() + texto.size();
}

int Comparar(const char* a, const char* b, double cota) {
  std::vector<std::string> la, lb;
  if (!Leer(a, la) || !Leer(b, lb)) {
    std::fprintf(stderr, "calc_pruebas: no se pueden leer %s y %s\n", a, b);
    return 1;
  }
  if (la.size() != lb.size()) {
    std::fprintf(stderr, "calc_pruebas: %zu filas frente a %zu\n", la.size(), lb.size());
    return 1;
  }
  for (std::size_t i = 0; i < la.size(); ++i) {
    const std::vector<std::string> ca = Campos(la[i]), cb = Campos(lb[i]);
    bool igual = ca.size() == cb.size();
    for (std::size_t j = 0; igual && j < ca.size(); ++j) {
      double x = 0, y = 0;
      if (ca[j] == cb[j]) continue;
      igual = i > 0 && Numero(ca[j], x) && Numero(cb[j], y) && std::fabs(x - y) <= cota * std::fabs(y);
    }
    if (!igual) {
      std::fprintf(stderr, "calc_pruebas: fila %zu:\n  %s\n  %s\n", i + 1, la[i].c_str(), lb[i].c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "serie") {
    double n = 0;
    if (!Numero(a[1], n) || n < 1 || n > 10000000) return 2;
    std::ofstream out(a[2], std::ios::binary);
    out << orv::test::TextoPrecios(orv::test::SerieDiaria(static_cast<int>(n)));
    return out.good() ? 0 : 1;
  }
  if (a.size() == 4 && a[0] == "comparar") {
    double cota = 0;
    if (!Numero(a[3], cota) || cota < 0) return 2;
    return Comparar(argv[2], argv[3], cota);
  }
  std::fprintf(stderr, "uso: calc_pruebas serie N FICHERO | comparar A B COTA\n");
  return 2;
}
