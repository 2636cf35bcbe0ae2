#!/usr/bin/env python3
"""Format test of the ".vxp" container file, written from the format
description with Python's zlib and a reference cipher (python3-cryptography).

  format_test.py <kapsel_tool> <scratch folder>

1. Decoding: the program packs a folder of generated files; this script takes
   the container apart layer by layer (header list, check value, the two CBC
   chains of the records, the blocks, the content list) and compares every
   file with its source, byte for byte. It also checks the layout rules: full
   records and blocks except the last, no empty record, exact length fields.
2. Encoding: containers built here in every variant a reader must accept
   (Blowfish without key 20, stored blocks without key 21, no key 25, raw and
   compressed blocks, several records) are unpacked by the program, and the
   files must come back identical. Wrong passwords and hostile entry names
   must be refused with their codes, with nothing written for them.

Exit code 0 when everything holds.
"""

import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import warnings
import zlib

try:
    from cryptography.hazmat.primitives.ciphers import Cipher, modes
    from cryptography.hazmat.primitives.ciphers import algorithms as _algorithms
    try:  # newer releases keep Blowfish among the decrepit algorithms
        from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish as _Blowfish
    except ImportError:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            _Blowfish = _algorithms.Blowfish
except ImportError:
    sys.stderr.write("format_test: python3-cryptography is missing "
                     "(scripts/install-deps.sh installs it)\n")
    sys.exit(1)

IDENT = b"Verdanix Encrypted File"
T_BLOB, T_LIST, T_BYTE, T_SHORT, T_INT, T_DWORD, T_DOUBLE = 1, 2, 10, 20, 40, 41, 80
T_EMPTY, T_POINTER, T_TEXT, T_FILE = 0, 100, 110, 3100
AES, BLOWFISH = 2, 0
BLOCK_MAX = 65535

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        sys.stderr.write("FAIL: %s\n" % what)
    return condition


# ---- the binary form of parameter values -----------------------------------

class Value:
    def __init__(self, type_, key, value):
        self.type, self.key, self.value = type_, key, value

    def __repr__(self):
        return "Value(%d, %d, %r)" % (self.type, self.key, self.value)


class FileEntry:
    """A file or folder carried in a list: its own list, then (files) bytes."""

    def __init__(self, items, data):
        self.items, self.data = items, data

    def get(self, key):
        for v in self.items:
            if v.key == key:
                return v.value
        return None


def text_encoding(data):
    n = len(data)
    head = bytes([n]) if n < 255 else b"\xff" + struct.pack("<I", n)
    return head + data


class Reader:
    def __init__(self, data, pos=0):
        self.data, self.pos = data, pos

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("stream ends early at %d (+%d)" % (self.pos, n))
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def text(self):
        n = self.u8()
        if n == 255:
            n = self.u32()
        return self.take(n)

    def value(self):
        """One value record; every length field is checked against the payload."""
        type_, key, length = self.u16(), self.u16(), self.u32()
        start = self.pos
        if type_ in (T_EMPTY, T_POINTER):
            check(length == 0, "length of an empty value is 0")
            value = None
        elif type_ in (T_BYTE, T_SHORT, T_INT, T_DWORD, T_DOUBLE):
            size = {T_BYTE: 1, T_SHORT: 2, T_INT: 4, T_DWORD: 4, T_DOUBLE: 8}[type_]
            check(length == size, "length of a type-%d value is %d" % (type_, size))
            raw = self.take(size)
            value = int.from_bytes(raw, "little", signed=(type_ == T_INT)) \
                if type_ != T_DOUBLE else struct.unpack("<d", raw)[0]
        elif type_ == T_TEXT:
            value = self.text()
        elif type_ == T_LIST:
            count = self.u32()
            value = [self.value() for _ in range(count)]
        elif type_ == T_FILE:
            record = self.value()
            check(record.type == T_LIST, "a file entry begins with its list record")
            entry = FileEntry(record.value, None)
            if entry.get(100) == 0:
                n = self.u32()
                entry.data = self.take(n)
            value = entry
        else:
            value = self.take(length)
        check(self.pos - start == length,
              "length field of a type-%d record under key %d: %d, payload %d"
              % (type_, key, length, self.pos - start))
        return Value(type_, key, value)


def enc_value(v):
    t, k, x = v.type, v.key, v.value
    if t in (T_EMPTY, T_POINTER):
        payload = b""
    elif t == T_BYTE:
        payload = struct.pack("<B", x)
    elif t == T_INT:
        payload = struct.pack("<i", x)
    elif t == T_TEXT:
        payload = text_encoding(x)
    elif t == T_LIST:
        payload = struct.pack("<I", len(x)) + b"".join(enc_value(i) for i in x)
    elif t == T_FILE:
        payload = enc_value(Value(T_LIST, 0, x.items))
        if x.get(100) == 0:
            payload += struct.pack("<I", len(x.data)) + x.data
    else:
        payload = x
    return struct.pack("<HHI", t, k, len(payload)) + payload


def find(items, key):
    for v in items:
        if v.key == key:
            return v
    return None


# ---- keys, check value, ciphers ---------------------------------------------

def derive_key(algorithm, password):
    suffix = b"_Kvo" if algorithm == AES else b"_Tarnwick"
    return hashlib.sha1(password + suffix).digest()[:16]


def check_value(password):
    d = hashlib.sha1(password).digest()
    return d[0] + 256 * d[1]


def block_size(algorithm):
    return 16 if algorithm == AES else 8


def cbc(algorithm, password, iv, encrypt):
    key = derive_key(algorithm, password)
    alg = _algorithms.AES(key) if algorithm == AES else _Blowfish(key)
    c = Cipher(alg, modes.CBC(bytes(iv)))
    return c.encryptor() if encrypt else c.decryptor()


# ---- decoding a container file ----------------------------------------------

class Decoded:
    pass


def decode_container(data, password):
    out = Decoded()
    r = Reader(data)
    header = r.value()
    check(header.type == T_LIST, "the file begins with a list record")
    out.header = header.value
    ident = find(out.header, 10)
    check(ident is not None and ident.type == T_TEXT and ident.value == IDENT,
          "key 10 is the identification text")
    alg_v, meth_v, iv_v = find(out.header, 20), find(out.header, 21), find(out.header, 25)
    algorithm = alg_v.value if alg_v else BLOWFISH
    method = meth_v.value if meth_v else 0
    bs = block_size(algorithm)
    iv = iv_v.value if (iv_v and iv_v.type == T_BLOB and len(iv_v.value) >= bs) else bytes(bs)
    out.algorithm, out.method, out.iv = algorithm, method, iv

    stored = r.u16()
    check(stored == check_value(password), "check value right after the header")
    lengths = cbc(algorithm, password, iv, False)
    datas = cbc(algorithm, password, iv, False)
    maximum = bs * 65536
    plain = bytearray()
    out.record_lengths = []
    while r.pos < len(data):
        length_block = lengths.update(r.take(bs))
        n = struct.unpack("<I", length_block[:4])[0]
        check(length_block[4:] == bytes(bs - 4), "length block padded with zeros")
        check(0 < n <= maximum, "record length %d within 1..%d" % (n, maximum))
        m = (n + bs - 1) // bs * bs
        chunk = datas.update(r.take(m))
        check(chunk[n:] == bytes(m - n), "record data padded with zeros")
        plain += chunk[:n]
        out.record_lengths.append(n)
    for i, n in enumerate(out.record_lengths[:-1]):
        check(n == maximum, "record %d of %d holds the maximum" % (i, len(out.record_lengths)))

    # Blocks.
    b = Reader(bytes(plain))
    content = bytearray()
    out.block_sizes, out.block_flags = [], []
    while b.pos < len(b.data):
        flag, size = b.u8(), b.u32()
        check(size <= BLOCK_MAX, "stored block length at most 65535")
        stored_bytes = b.take(size)
        expanded = zlib.decompress(stored_bytes) if (flag and method == 1) else stored_bytes
        if flag and method == 1:
            check(len(stored_bytes) < len(expanded), "a compressed block is smaller")
        content += expanded
        out.block_sizes.append(len(expanded))
        out.block_flags.append(flag)
    for i, n in enumerate(out.block_sizes[:-1]):
        check(n == BLOCK_MAX, "block %d stands for 65535 bytes" % i)

    c = Reader(bytes(content))
    out.content = c.value()
    check(c.pos == len(content), "nothing after the content list")
    return out


def entries_to_files(content):
    """{relative path: bytes or None for a folder} of a content list."""
    files = {}
    listing = find(content.value, 200)
    for v in listing.value:
        check(v.type == T_FILE, "listing items are file entries")
        e = v.value
        folder = e.get(201).decode("latin-1")
        name = e.get(200).decode("latin-1")
        files[folder + name] = e.data if e.get(100) == 0 else None
    return files


def tree(folder):
    files = {}
    for root, dirs, names in os.walk(folder):
        rel = os.path.relpath(root, folder)
        rel = "" if rel == "." else rel.replace(os.sep, "/") + "/"
        for d in dirs:
            files[rel + d + "/"] = None
        for n in names:
            with open(os.path.join(root, n), "rb") as f:
                files[rel + n] = f.read()
    return files


# ---- building containers here -----------------------------------------------

def make_content(files):
    """A content list {200: listing} of {relative path: bytes or None}."""
    items = []
    for path, data in files.items():
        if data is None:
            entry = FileEntry([Value(T_TEXT, 201, path.encode()), Value(T_TEXT, 200, b""),
                               Value(T_BYTE, 100, 1)], None)
        else:
            folder, _, name = path.rpartition("/")
            entry = FileEntry([Value(T_TEXT, 201, (folder + "/" if folder else "").encode()),
                               Value(T_TEXT, 200, name.encode()), Value(T_BYTE, 100, 0)], data)
        items.append(Value(T_FILE, 0, entry))
    return Value(T_LIST, 0, [Value(T_LIST, 200, items)])


def make_container(content, password, algorithm=AES, method=1, iv=None, key20=True,
                   key21=True, key25=True, raw_every=0):
    bs = block_size(algorithm)
    header = [Value(T_TEXT, 10, IDENT)]
    if key21:
        header.append(Value(T_BYTE, 21, method))
    if key20:
        header.append(Value(T_BYTE, 20, algorithm))
    if iv is None:
        iv = bytes(random.getrandbits(8) for _ in range(bs))
    if key25:
        header.insert(0, Value(T_BLOB, 25, iv))
    else:
        iv = bytes(bs)
    plain = enc_value(content)
    stream = bytearray()
    for i in range(0, len(plain), BLOCK_MAX):
        chunk = plain[i:i + BLOCK_MAX]
        packed = zlib.compress(chunk, 9) if method == 1 else chunk
        raw = (raw_every and (i // BLOCK_MAX) % raw_every == 0) or \
            (method == 1 and len(packed) >= len(chunk))
        if raw:
            stream += struct.pack("<BI", 0, len(chunk)) + chunk
        else:
            stream += struct.pack("<BI", 1, len(packed)) + packed
    lengths = cbc(algorithm, password, iv, True)
    datas = cbc(algorithm, password, iv, True)
    maximum = bs * 65536
    out = bytearray(enc_value(Value(T_LIST, 0, header)))
    out += struct.pack("<H", check_value(password))
    for i in range(0, len(stream), maximum):
        record = bytes(stream[i:i + maximum])
        m = (len(record) + bs - 1) // bs * bs
        out += lengths.update(struct.pack("<I", len(record)) + bytes(bs - 4))
        out += datas.update(record + bytes(m - len(record)))
    return bytes(out)


# ---- the test ---------------------------------------------------------------

def generated_files(rng):
    words = b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu "
    files = {
        "readme.txt": b"A small text.\n",
        "empty.bin": b"",
        "exact.bin": bytes(rng.getrandbits(8) for _ in range(BLOCK_MAX)),
        "docs/": None,
        "docs/prose.txt": b"".join(words[rng.randrange(len(words) - 8):][:8]
                                   for _ in range(170000)),
        "docs/deep/": None,
        "docs/deep/random.bin": os.urandom(1048576 + 4321),
        "docs/deep/zeros.bin": bytes(2 * BLOCK_MAX + 1),
        "empty folder/": None,
    }
    return files


def write_tree(folder, files):
    for path, data in files.items():
        full = os.path.join(folder, path)
        if data is None:
            os.makedirs(full, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)


def run(tool, *args):
    # Bytes arguments: the password's 8-bit characters reach the program as
    # they are.
    argv = [a if isinstance(a, bytes) else os.fsencode(a) for a in (tool,) + args]
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    code = p.stdout.decode().strip().splitlines()
    return int(code[-1]) if code else -1


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    tool, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    rng = random.Random(20240611)
    random.seed(7)
    files = generated_files(rng)
    source = os.path.join(scratch, "source") + "/"
    write_tree(source, files)
    password = b"format test \xa7 password"
    pw_arg = password

    # 1. The program's container, taken apart here.
    container = os.path.join(scratch, "program.vxp")
    rc = run(tool, "pack", source, container, pw_arg)
    check(rc == 0, "the program packs the folder (%d)" % rc)
    with open(container, "rb") as f:
        data = f.read()
    d = decode_container(data, password)
    keys = [v.key for v in d.header]
    check(keys == [25, 10, 21, 20], "fresh header keys in the order 25, 10, 21, 20: %r" % keys)
    check(d.algorithm == AES and d.method == 1, "AES and zlib written")
    check(len(d.iv) == 16, "a 16-byte IV")
    check(len(d.record_lengths) >= 2, "a content above 1 MB takes several records")
    check(0 in d.block_flags and 1 in d.block_flags, "raw and compressed blocks both occur")
    got = entries_to_files(d.content)
    check(got == files, "every file and folder decoded identical to its source")

    # 2. Containers built here, unpacked by the program.
    small = {"a.txt": b"hello", "sub/": None, "sub/b.bin": os.urandom(70000),
             "sub/c.txt": b"c" * 200000}
    big = {"big/": None, "big/r.bin": os.urandom(1600000), "big/t.txt": files["docs/prose.txt"]}
    variants = [
        ("AES, zlib, all keys", dict(), small),
        ("Blowfish without key 20", dict(algorithm=BLOWFISH, key20=False), big),
        ("stored blocks without key 21", dict(method=0, key21=False), small),
        ("stored blocks, Blowfish, no keys 20 21 25",
         dict(algorithm=BLOWFISH, method=0, key20=False, key21=False, key25=False), big),
        ("zero IV without key 25", dict(key25=False), small),
        ("raw blocks among compressed ones", dict(raw_every=2), big),
    ]
    for name, options, content_files in variants:
        path = os.path.join(scratch, "hand.vxp")
        with open(path, "wb") as f:
            f.write(make_container(make_content(content_files), password, **options))
        target = os.path.join(scratch, "out", name.replace(" ", "_").replace(",", "")) + "/"
        rc = run(tool, "unpack", path, target, pw_arg)
        check(rc == 0, "%s: the program reads it (%d)" % (name, rc))
        check(tree(target) == content_files, "%s: files identical" % name)
        # And the decoder here agrees with the builder.
        with open(path, "rb") as f:
            check(entries_to_files(decode_container(f.read(), password).content) == content_files,
                  "%s: decoded here" % name)

    # Refusals.
    path = os.path.join(scratch, "refuse.vxp")
    with open(path, "wb") as f:
        f.write(make_container(make_content({"a.txt": b"x"}), password))
    rc = run(tool, "unpack", path, os.path.join(scratch, "wrong") + "/", b"not the password")
    check(rc == 711, "wrong password answers 711 (%d)" % rc)

    outside = os.path.join(scratch, "outside.txt")
    absolute = os.path.join(scratch, "absolute.txt")
    for bad in ["../outside.txt", "sub/../../outside.txt", absolute, "C:outside.txt",
                "aux", "name:stream"]:
        with open(path, "wb") as f:
            f.write(make_container(make_content({"fine.txt": b"fine", bad: b"evil"}), password))
        target = os.path.join(scratch, "hostile", "inner") + "/"
        rc = run(tool, "unpack", path, target, pw_arg)
        check(rc == 222, "hostile name %r refused with 222 (%d)" % (bad, rc))
        check(not os.path.exists(outside), "nothing written outside for %r" % bad)
        check(not os.path.exists(absolute), "nothing written at an absolute path for %r" % bad)
        leftovers = set(tree(target)) - {"fine.txt"}
        check(not leftovers, "only the fine file appeared for %r: %r" % (bad, leftovers))

    if FAILURES:
        sys.stderr.write("%d failure(s)\n" % len(FAILURES))
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("format test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
