/*
 * The stand-in's reading of OSC messages, for varnelo-host's run under
 * Wine: lo_message_deserialise, lo_message_get_types, lo_message_get_argv,
 * with liblo 0.31's signatures and results. A message is read whole or not
 * at all: the address and the type tags as padded OSC strings (a
 * terminator, then zeros up to a multiple of four), the type tags begun
 * with ',', then each argument in OSC 1.0 bytes, big-endian, and nothing
 * after the last one. Failing, it answers NULL and one of liblo's error
 * numbers (lo_errors.h) in *result; 0 there on success. Each argument is
 * copied into this machine's byte order; a string's or blob's value points
 * into the copy of the message's bytes. At most 62 arguments are read (the
 * size of a stand-in message's type tags), more is LO_ESIZE.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "stand-in.h"

/* The padded OSC string at data[at]: its length with terminator and
   padding, or 0 with the error in *error. */
static size_t padded_string(const unsigned char *data, size_t size, size_t at, int *error) {
    const unsigned char *zero = at < size ? memchr(data + at, 0, size - at) : NULL;
    if (zero == NULL) {
        *error = LO_ETERM;
        return 0;
    }
    const size_t padded = ((size_t)(zero - (data + at)) / 4 + 1) * 4;
    if (padded > size - at) {
        *error = LO_ESIZE;
        return 0;
    }
    for (const unsigned char *pad = zero; pad < data + at + padded; ++pad) {
        if (*pad != 0) {
            *error = LO_EPAD;
            return 0;
        }
    }
    return padded;
}

static uint32_t big_endian_32(const unsigned char *bytes) {
    return ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) |
           (uint32_t)bytes[3];
}

static uint64_t big_endian_64(const unsigned char *bytes) {
    return ((uint64_t)big_endian_32(bytes) << 32) | big_endian_32(bytes + 4);
}

/* The bytes an argument of `type` takes at data[at], or 0 with the error. */
static size_t argument_size(char type, const unsigned char *data, size_t size, size_t at,
                            int *error) {
    size_t needed;
    switch (type) {
    case LO_TRUE: case LO_FALSE: case LO_NIL: case LO_INFINITUM: return 0;
    case LO_INT32: case LO_FLOAT: case LO_CHAR: case LO_MIDI: needed = 4; break;
    case LO_INT64: case LO_DOUBLE: case LO_TIMETAG: needed = 8; break;
    case LO_STRING: case LO_SYMBOL: return padded_string(data, size, at, error);
    case LO_BLOB: {
        if (size - at < 4) {
            *error = LO_ESIZE;
            return 0;
        }
        const uint32_t length = big_endian_32(data + at);
        if (length > 0x7FFFFFFFu || length > size - at - 4 ||
            (length + 3u) / 4u * 4u > size - at - 4) {
            *error = LO_ESIZE;
            return 0;
        }
        needed = 4 + (length + 3u) / 4u * 4u;
        for (size_t pad = at + 4 + length; pad < at + needed; ++pad) {
            if (data[pad] != 0) {
                *error = LO_EPAD;
                return 0;
            }
        }
        return needed;
    }
    default: *error = LO_EINVALIDTYPE; return 0;
    }
    if (size - at < needed) {
        *error = LO_ESIZE;
        return 0;
    }
    return needed;
}

/* One argument's value from its bytes in the message's copy. */
static lo_arg *read_argument(char type, unsigned char *bytes, lo_arg *slot) {
    switch (type) {
    case LO_INT32: case LO_FLOAT: case LO_CHAR: {
        const uint32_t word = big_endian_32(bytes);
        memcpy(slot, &word, sizeof word);
        return slot;
    }
    case LO_MIDI: memcpy(slot->m, bytes, 4); return slot;
    case LO_INT64: case LO_DOUBLE: {
        const uint64_t word = big_endian_64(bytes);
        memcpy(slot, &word, sizeof word);
        return slot;
    }
    case LO_TIMETAG:
        slot->t.sec = big_endian_32(bytes);
        slot->t.frac = big_endian_32(bytes + 4);
        return slot;
    case LO_BLOB: {
        const uint32_t length = big_endian_32(bytes);
        memcpy(bytes, &length, sizeof length);  /* the size in this machine's order */
        return (lo_arg *)(void *)bytes;
    }
    case LO_STRING: case LO_SYMBOL: return (lo_arg *)(void *)bytes;
    default: return slot;  /* T, F, N, I: no value */
    }
}

lo_message lo_message_deserialise(void *data, size_t size, int *result) {
    const unsigned char *bytes = data;
    int error = 0;
    size_t at = data != NULL ? padded_string(bytes, size, 0, &error) : 0;
    if (at == 0 && error == 0) error = LO_EINVALIDPATH;
    const size_t tags = error == 0 ? padded_string(bytes, size, at, &error) : 0;
    if (error == 0 && bytes[at] != ',') error = LO_EBADTYPE;
    const size_t count = error == 0 ? strlen((const char *)bytes + at) - 1 : 0;
    if (error == 0 && count > 62) error = LO_ESIZE;
    const char *types = (const char *)bytes + at + 1;
    at += tags;
    const size_t arguments_at = at;
    for (size_t index = 0; error == 0 && index < count; ++index)
        at += argument_size(types[index], bytes, size, at, &error);
    if (error == 0 && at != size) error = LO_ESIZE;

    struct stand_in_message *message = NULL;
    if (error == 0) {
        /* The message, its argument pointers, a value slot each, then a
           copy of the arguments' bytes. */
        const size_t head = sizeof *message + count * (sizeof(lo_arg *) + sizeof(lo_arg));
        message = calloc(1, head + (size - arguments_at) + 1);
        if (message == NULL) error = LO_EALLOC;
    }
    if (error != 0) {
        if (result != NULL) *result = error;
        return NULL;
    }
    message->type_count = count + 1;
    memcpy(message->types, types - 1, count + 1);
    message->argv = (lo_arg **)(void *)(message + 1);
    lo_arg *slots = (lo_arg *)(void *)(message->argv + count);
    unsigned char *copy = (unsigned char *)(slots + count);
    memcpy(copy, bytes + arguments_at, size - arguments_at);
    int unused = 0;
    for (size_t index = 0, offset = 0; index < count; ++index) {
        /* Sized before it is read: reading a blob turns its size around. */
        const size_t taken = argument_size(types[index], copy, size - arguments_at, offset, &unused);
        message->argv[index] = read_argument(types[index], copy + offset, &slots[index]);
        offset += taken;
    }
    if (result != NULL) *result = 0;
    return message;
}

char *lo_message_get_types(lo_message m) {
    struct stand_in_message *message = m;
    return message != NULL ? message->types + 1 : NULL;
}

lo_arg **lo_message_get_argv(lo_message m) {
    struct stand_in_message *message = m;
    return message != NULL ? message->argv : NULL;
}
