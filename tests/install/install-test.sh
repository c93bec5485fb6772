#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the install elsewhere, builds a small host
# program against it through find_package and through pkg-config, and renders the example
# invoice with both and with the installed quillora command: the installed engine stands alone,
# and loads its decoder module from beside itself.
#   install-test.sh BUILD_DIR SOURCE_DIR [EXTRA_COMPILER_FLAGS]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QUILLORA_FRAMEWORK_PATH

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/prefix"
prefix=$work/prefix
pkgconfig=$(dirname "$(find "$prefix" -name quillora.pc)")

mkdir "$work/host"
cat >"$work/host/main.cpp" <<'HOST'
#include "engine/EngineClasses.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSData.h"

int main(int argc, char** argv)
{
    ql::registerEngineClasses();
    Ref<NSDictionary> customer = NSDictionary::dictionaryWithKeysAndObjects(
        {{NSString::stringWithUTF8String("name"), NSString::stringWithUTF8String("Harborview Dental Clinic")}});
    Ref<NSDictionary> userInfo = NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("customer"), customer}});
    Ref<NSData> pdf = Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(
        NSString::stringWithUTF8String(argv[1]).get(), nullptr, userInfo);
    return argc == 3 && pdf->writeToFile(argv[2]) ? 0 : 1;
}
HOST
cat >"$work/host/CMakeLists.txt" <<'HOST'
cmake_minimum_required(VERSION 3.25)
project(Host CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Quillora 0.1 REQUIRED)
add_executable(host main.cpp)
target_link_libraries(host PRIVATE Quillora::Quillora)
HOST
# A host that hands the example sales report two rows and registers no Enterprise-Objects classes:
# the table's qualifier is applied all the same, or the host fails saying why.
cat >"$work/host/qualified.cpp" <<'HOST'
#include "engine/EngineClasses.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"

#include <iostream>

Ref<NSDictionary> sale(const char* customer, const char* region)
{
    return NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("customer"), NSString::stringWithUTF8String(customer)},
                                                       {NSString::stringWithUTF8String("region"), NSString::stringWithUTF8String(region)}});
}

int main(int argc, char** argv)
{
    ql::registerEngineClasses();
    Ref<NSMutableArray> sales = NSMutableArray::array();
    sales->addObject(sale("Eastern Star Bakery", "East"));
    sales->addObject(sale("Western Sun Books", "West"));
    Ref<NSDictionary> objects = NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("Sales"), sales}});
    try {
        Ref<NSData> pdf = Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(
            NSString::stringWithUTF8String(argv[1]).get(), objects, nullptr);
        return argc == 3 && pdf->writeToFile(argv[2]) ? 0 : 1;
    } catch (const NSException& exception) {
        std::cerr << exception.reason() << "\n";
        return 1;
    }
}
HOST
cat >>"$work/host/CMakeLists.txt" <<'HOST'
add_executable(qualified qualified.cpp)
target_link_libraries(qualified PRIVATE Quillora::Quillora)
HOST
# The installed headers show a host the entry class; the run's filling protocol stays inside.
find "$prefix" -path '*/engine/report/Quillora.h' | grep -q .
if find "$prefix" -name QuilloraRun.h | grep -q .; then exit 1; fi
cmake -S "$work/host" -B "$work/host/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/host/build" >/dev/null
c++ $flags "$work/host/main.cpp" -o "$work/host/host-pkg-config" \
  $(PKG_CONFIG_PATH=$pkgconfig pkg-config --cflags --libs quillora) -Wl,-rpath,"$(PKG_CONFIG_PATH=$pkgconfig pkg-config --variable=libdir quillora)"

invoice=$source/examples/Invoice.rpt
data=$source/examples/Invoice.userinfo.json
check() {
  qpdf --check "$1" >/dev/null
  pdftotext "$1" - | grep -q "Harborview Dental Clinic"
}
cd "$work"
"$work/host/build/host" "$invoice" find-package.pdf
check find-package.pdf
"$work/host/host-pkg-config" "$invoice" pkg-config.pdf
check pkg-config.pdf
"$prefix/bin/quillora" "$invoice" --user-info "$data" -o command.pdf
check command.pdf
"$prefix/bin/quillora" "$invoice" --user-info "$data" --format ps -o command.ps
head -c 4 command.ps | grep -q '%!PS'

cp -r "$source/examples/SalesByRegion.rpt" "$work/East.rpt"
sed -i -e "s/^\( *\)Class = QLTable;/&\n\1Qualifier = \"region = 'East'\";/" \
  -e "s/UseQualifierOnlyInLayoutApp = YES;/UseQualifierOnlyInLayoutApp = NO;/" "$work/East.rpt/Archive.rpt"
"$work/host/build/qualified" "$work/East.rpt" east.pdf
pdftotext east.pdf - | grep -q "Eastern Star Bakery"
if pdftotext east.pdf - | grep -q "Western Sun Books"; then exit 1; fi

# A TIFF picture needs the decoder module, which the engine loads from its own folder; without
# the module the report still renders and the log names the picture, the module and the reason.
/usr/bin/convert -size 40x30 xc:white -fill black -draw 'rectangle 5,5 30,20' -alpha off -depth 8 -compress none "$work/scan.tif"
printf '{"scan": "%s"}\n' "$work/scan.tif" >scan.json
"$prefix/bin/quillora" "$source/examples/Images.rpt" --user-info scan.json --image-dir "$work" -o tiff.pdf 2>tiff.log
pdfimages -list tiff.pdf | grep -E '^ +1 +0 +image +40 +30 ' >/dev/null
[[ ! -s tiff.log ]]
rm "$(dirname "$pkgconfig")/libQuilloraDecoders.so"
"$prefix/bin/quillora" "$source/examples/Images.rpt" --user-info scan.json --image-dir "$work" -o no-module.pdf \
  2>no-module.log
grep -q "Error reading scan : Cannot load the decoder module $prefix/.*/libQuilloraDecoders.so to read the TIFF picture scan: .*No such file" no-module.log
# Without the Enterprise-Objects module the qualifier cannot be applied: the host fails, naming the
# template and the table, instead of printing rows the qualifier excludes.
rm "$(dirname "$pkgconfig")/libQuilloraEOF.so"
if "$work/host/build/qualified" "$work/East.rpt" none.pdf 2>none.log; then exit 1; fi
grep -q "^$work/East.rpt: the table Sales cannot get its rows: its qualifier \"region = 'East'\" cannot be applied: Cannot load .*libQuilloraEOF.so" none.log
echo "installed engine: find_package, pkg-config and quillora render the invoice; TIFF pictures load the decoder module;"\
  "qualifiers load the Enterprise-Objects module"
