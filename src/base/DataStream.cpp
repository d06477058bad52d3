/*
 * Supplies the by-value reads and the relative move of the stream base class on top of its pure
 * virtual operations. Each ExtractAs overload reads through the concrete stream's operator>>, so
 * byte order and failures are dealt with there, and Skip turns an offset into an absolute
 * SetPosition.
 */
#include "base/DataStream.h"

namespace Util {

namespace {

// Via is the type handed to operator>>, T the type returned; they differ only for signed char,
// which is read as a char and cast.
template <typename T, typename Via = T>
T ExtractThrough(DataStream& stream)
{
    Via value{};
    stream >> value;
    return static_cast<T>(value);
}

} // namespace

bool DataStream::ExtractAs(TypeTag<bool>) { return ExtractThrough<bool>(*this); }
char DataStream::ExtractAs(TypeTag<char>) { return ExtractThrough<char>(*this); }
signed char DataStream::ExtractAs(TypeTag<signed char>) { return ExtractThrough<signed char, char>(*this); }
unsigned char DataStream::ExtractAs(TypeTag<unsigned char>) { return ExtractThrough<unsigned char>(*this); }
short DataStream::ExtractAs(TypeTag<short>) { return ExtractThrough<short>(*this); }
unsigned short DataStream::ExtractAs(TypeTag<unsigned short>) { return ExtractThrough<unsigned short>(*this); }
int DataStream::ExtractAs(TypeTag<int>) { return ExtractThrough<int>(*this); }
unsigned int DataStream::ExtractAs(TypeTag<unsigned int>) { return ExtractThrough<unsigned int>(*this); }
long long DataStream::ExtractAs(TypeTag<long long>) { return ExtractThrough<long long>(*this); }
unsigned long long DataStream::ExtractAs(TypeTag<unsigned long long>) { return ExtractThrough<unsigned long long>(*this); }
long DataStream::ExtractAs(TypeTag<long>) { return ExtractThrough<long>(*this); }
unsigned long DataStream::ExtractAs(TypeTag<unsigned long>) { return ExtractThrough<unsigned long>(*this); }
float DataStream::ExtractAs(TypeTag<float>) { return ExtractThrough<float>(*this); }
double DataStream::ExtractAs(TypeTag<double>) { return ExtractThrough<double>(*this); }

void DataStream::Skip(int32_t iCount)
{
    // The sum is taken in 32 bits before it widens for SetPosition: from position 10, a count of
    // -4 becomes 4294967292 and the sum wraps to 6.
    SetPosition(static_cast<uint32_t>(GetPosition() + static_cast<uint32_t>(iCount)));
}

} // namespace Util
