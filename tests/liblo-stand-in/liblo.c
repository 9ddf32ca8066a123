/*
 * A static stand-in for liblo 0.31 on Windows, for the tests only: the
 * eleven functions of cmake/windows/liblo.def, with liblo's own signatures
 * (its headers are included below, so a signature that differs does not
 * compile), sending for real as liblo does:
 * - lo_address_new keeps the host and port; nothing is resolved and no
 *   socket is opened there;
 * - the first send to an address resolves it, numbers only (a dotted IPv4
 *   address and a decimal port; a host name is refused), and opens its UDP
 *   socket, which the address keeps until lo_address_free closes it; an
 *   address that cannot be resolved or opened is tried again at the next
 *   send;
 * - every send is one datagram: the message, or the bundle with its time
 *   tag and each element as its size then the message, in OSC 1.0 bytes;
 * - Winsock is started once, at the first socket, and never cleaned up, as
 *   liblo leaves it: once per process for each copy of this library (each
 *   DLL that links it statically has its own, as with liblo itself).
 * No Debian package holds a Windows liblo, so tools/check.d/40-windows.sh
 * compiles this into the static liblo prefix of out/windows-static, whose
 * DLLs the Windows tests load. No package ever carries it: its liblo.pc
 * names the version "test stand-in", and a release links the real liblo.
 */
#include <lo/lo.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "stand-in.h"

struct stand_in_element {
    char *path;
    struct stand_in_message *message;
};

struct stand_in_bundle {
    lo_timetag time;
    struct stand_in_element *elements;
    size_t count;
};

struct stand_in_address {
    char *host;
    char *port;
    SOCKET socket; /* INVALID_SOCKET until the first send opens it */
    struct sockaddr_in to;
};

/* Datagram bytes, grown as they are written. */
struct bytes {
    unsigned char *data;
    size_t size;
    size_t capacity;
    int failed;
};

static void put(struct bytes *out, const void *data, size_t size) {
    if (out->failed) return;
    if (out->size + size > out->capacity) {
        size_t capacity = out->capacity == 0 ? 256 : out->capacity;
        while (capacity < out->size + size) capacity *= 2;
        unsigned char *grown = realloc(out->data, capacity);
        if (grown == NULL) {
            out->failed = 1;
            return;
        }
        out->data = grown;
        out->capacity = capacity;
    }
    memcpy(out->data + out->size, data, size);
    out->size += size;
}

static void put_big_endian(struct bytes *out, uint32_t word) {
    const unsigned char bytes[4] = {(unsigned char)(word >> 24), (unsigned char)(word >> 16),
                                    (unsigned char)(word >> 8), (unsigned char)word};
    put(out, bytes, 4);
}

/* An OSC string: the text, its terminator, zeros up to a multiple of four. */
static void put_padded(struct bytes *out, const char *text) {
    static const char zeros[4] = {0, 0, 0, 0};
    const size_t length = strlen(text);
    put(out, text, length);
    put(out, zeros, 4 - length % 4);
}

static void put_message(struct bytes *out, const char *path, const struct stand_in_message *message) {
    put_padded(out, path);
    put_padded(out, message->types);
    put(out, message->arguments, message->argument_bytes);
}

static size_t message_size(const char *path, const struct stand_in_message *message) {
    return (strlen(path) / 4 + 1) * 4 + (message->type_count / 4 + 1) * 4 + message->argument_bytes;
}

/* Winsock, once per process. */
static INIT_ONCE winsock_once = INIT_ONCE_STATIC_INIT;
static BOOL winsock_started;

static BOOL CALLBACK start_winsock(PINIT_ONCE once, PVOID parameter, PVOID *context) {
    WSADATA data;
    (void)once;
    (void)parameter;
    (void)context;
    winsock_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    return TRUE;
}

/* A decimal port 1 .. 65535, digits only; 0 for anything else. */
static u_short read_port(const char *text) {
    unsigned long port = 0;
    if (*text == '\0') return 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return 0;
        port = port * 10 + (unsigned long)(*text - '0');
        if (port > 65535) return 0;
    }
    return (u_short)port;
}

/* Resolves the address (numbers only) and opens its socket, once. */
static int open_socket(struct stand_in_address *address) {
    if (address->socket != INVALID_SOCKET) return 1;
    InitOnceExecuteOnce(&winsock_once, start_winsock, NULL, NULL);
    if (!winsock_started) return 0;
    memset(&address->to, 0, sizeof address->to);
    address->to.sin_family = AF_INET;
    address->to.sin_port = htons(read_port(address->port));
    if (address->to.sin_port == 0 || inet_pton(AF_INET, address->host, &address->to.sin_addr) != 1) {
        return 0;
    }
    address->socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    return address->socket != INVALID_SOCKET;
}

/* One datagram; the bytes sent, or -1. */
static int send_datagram(lo_address target, struct bytes *datagram) {
    struct stand_in_address *address = target;
    int sent = -1;
    if (address != NULL && !datagram->failed && open_socket(address)) {
        sent = sendto(address->socket, (const char *)datagram->data, (int)datagram->size, 0,
                      (const struct sockaddr *)&address->to, sizeof address->to);
        if (sent < 0) sent = -1;
    }
    free(datagram->data);
    return sent;
}

static char *copy_of(const char *text) {
    const size_t size = strlen(text) + 1;
    char *copy = malloc(size);
    if (copy != NULL) memcpy(copy, text, size);
    return copy;
}

lo_address lo_address_new(const char *host, const char *port) {
    struct stand_in_address *address = calloc(1, sizeof *address);
    if (address == NULL) return NULL;
    address->host = copy_of(host != NULL ? host : "127.0.0.1");
    address->port = copy_of(port != NULL ? port : "");
    address->socket = INVALID_SOCKET;
    if (address->host == NULL || address->port == NULL) {
        lo_address_free(address);
        return NULL;
    }
    return address;
}

void lo_address_free(lo_address target) {
    struct stand_in_address *address = target;
    if (address == NULL) return;
    if (address->socket != INVALID_SOCKET) closesocket(address->socket);
    free(address->host);
    free(address->port);
    free(address);
}

lo_message lo_message_new(void) {
    struct stand_in_message *message = calloc(1, sizeof *message);
    if (message == NULL) return NULL;
    message->types[0] = ',';
    message->type_count = 1;
    return message;
}

void lo_message_free(lo_message m) {
    struct stand_in_message *message = m;
    if (message != NULL && --message->references <= 0) free(message);
}

static int add_argument(lo_message m, char type, uint32_t bits) {
    struct stand_in_message *message = m;
    if (message == NULL || message->type_count + 1 >= sizeof message->types) return -1;
    message->types[message->type_count++] = type;
    message->types[message->type_count] = '\0';
    for (int shift = 24; shift >= 0; shift -= 8) {
        message->arguments[message->argument_bytes++] = (unsigned char)(bits >> shift);
    }
    return 0;
}

int lo_message_add_int32(lo_message m, int32_t a) { return add_argument(m, 'i', (uint32_t)a); }

int lo_message_add_float(lo_message m, float a) {
    uint32_t bits;
    memcpy(&bits, &a, sizeof bits);
    return add_argument(m, 'f', bits);
}

int lo_send_message(lo_address targ, const char *path, lo_message msg) {
    struct bytes datagram = {NULL, 0, 0, 0};
    if (path == NULL || msg == NULL) return -1;
    put_message(&datagram, path, msg);
    return send_datagram(targ, &datagram);
}

lo_bundle lo_bundle_new(lo_timetag tt) {
    struct stand_in_bundle *bundle = calloc(1, sizeof *bundle);
    if (bundle != NULL) bundle->time = tt;
    return bundle;
}

int lo_bundle_add_message(lo_bundle b, const char *path, lo_message m) {
    struct stand_in_bundle *bundle = b;
    struct stand_in_message *message = m;
    if (bundle == NULL || path == NULL || message == NULL) return -1;
    struct stand_in_element *grown = realloc(bundle->elements, (bundle->count + 1) * sizeof *grown);
    if (grown == NULL) return -1;
    bundle->elements = grown;
    grown[bundle->count].path = copy_of(path);
    if (grown[bundle->count].path == NULL) return -1;
    grown[bundle->count].message = message;
    ++message->references;
    ++bundle->count;
    return 0;
}

int lo_send_bundle(lo_address targ, lo_bundle b) {
    const struct stand_in_bundle *bundle = b;
    struct bytes datagram = {NULL, 0, 0, 0};
    if (bundle == NULL) return -1;
    put_padded(&datagram, "#bundle");
    put_big_endian(&datagram, bundle->time.sec);
    put_big_endian(&datagram, bundle->time.frac);
    for (size_t i = 0; i < bundle->count; ++i) {
        const struct stand_in_element *element = &bundle->elements[i];
        put_big_endian(&datagram, (uint32_t)message_size(element->path, element->message));
        put_message(&datagram, element->path, element->message);
    }
    return send_datagram(targ, &datagram);
}

void lo_bundle_free_recursive(lo_bundle b) {
    struct stand_in_bundle *bundle = b;
    if (bundle == NULL) return;
    for (size_t i = 0; i < bundle->count; ++i) {
        free(bundle->elements[i].path);
        lo_message_free(bundle->elements[i].message);
    }
    free(bundle->elements);
    free(bundle);
}
