// The help sheet (twelve sections, a contact call at the end) and the
// contact sheet with its three outside links.
import { Coffee, Globe, Mail } from 'lucide-react';
import { Fragment, type ReactNode } from 'react';
import { openExternal, quietly } from '@/shared/bridge';
import { MAKER_LOGO_URL } from '@/shared/brand';
import { Modal } from '@/shared/ui';
import { kt } from '../i18n/panelDict';
import { KORVA_CONTACT } from '../lib/contact';

const HELP_SECTIONS = ['h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'h7', 'h8', 'h9', 'h10', 'h11', 'h12'];

// The help bodies are our own dictionary texts with a few inline tags;
// they are built as elements, never parsed as HTML.
function richText(text: string): ReactNode[] {
  return text.split('\n').flatMap((line, li) => {
    const parts = line.split(/(<strong>.*?<\/strong>|<kbd>.*?<\/kbd>)/g).map((part, pi) => {
      const strong = /^<strong>(.*)<\/strong>$/.exec(part);
      if (strong) return <strong key={pi} className="text-neutral-100">{strong[1]}</strong>;
      const kbd = /^<kbd>(.*)<\/kbd>$/.exec(part);
      if (kbd)
        return (
          <kbd key={pi} className="rounded border border-white/20 bg-white/10 px-1 font-mono text-[11px]">
            {kbd[1]}
          </kbd>
        );
      return <Fragment key={pi}>{part}</Fragment>;
    });
    return li === 0 ? parts : [<br key={`br${li}`} />, ...parts];
  });
}

export function HelpSheet({ onClose, onContact }: { onClose: () => void; onContact: () => void }) {
  return (
    <Modal open title="KORVA+" onClose={onClose} width="max-w-xl">
      <div className="space-y-4 px-6 py-4" data-testid="help-sections">
        <img src={MAKER_LOGO_URL} alt="" className="h-5 w-auto opacity-80" draggable={false} />
        {HELP_SECTIONS.map((key) => (
          <section key={key}>
            <h3 className="text-sm font-semibold text-amber-100">{kt(key)}</h3>
            <p className="mt-1 text-sm leading-relaxed text-neutral-400">{richText(kt(`${key}d`))}</p>
            {key === 'h7' && <p className="mt-1 text-xs text-rose-300/90">{kt('h7note')}</p>}
          </section>
        ))}
      </div>
      <div className="flex items-center justify-between gap-3 border-t border-white/10 px-6 py-3 text-sm text-neutral-400">
        <span>{kt('helpCta')}</span>
        <button type="button" onClick={onContact} className="rounded-lg bg-amber-300 px-3 py-1.5 text-sm font-medium text-neutral-950 hover:bg-amber-200">
          {kt('helpCtaBtn')}
        </button>
      </div>
    </Modal>
  );
}

export function ContactSheet({ onClose }: { onClose: () => void }) {
  const links = [
    { icon: <Mail className="h-4 w-4" />, label: kt('contactEmail'), value: KORVA_CONTACT.email, href: `mailto:${KORVA_CONTACT.email}` },
    { icon: <Globe className="h-4 w-4" />, label: kt('contactWebsite'), value: KORVA_CONTACT.website.replace(/^https:\/\//, ''), href: KORVA_CONTACT.website },
    { icon: <Coffee className="h-4 w-4" />, label: kt('contactCoffee'), value: kt('contactCoffeeSub'), href: KORVA_CONTACT.coffee },
  ];
  return (
    <Modal open title={kt('contactTitle')} onClose={onClose} width="max-w-md">
      <div className="space-y-2 px-6 py-4">
        {links.map((link) => (
          <a
            key={link.href}
            href={link.href}
            onClick={(event) => {
              event.preventDefault();
              quietly(() => openExternal(link.href));
            }}
            className="flex items-center gap-3 rounded-xl border border-white/10 bg-white/[0.03] px-4 py-3 hover:bg-white/[0.06]"
          >
            <span className="text-amber-200">{link.icon}</span>
            <span className="text-sm text-neutral-200">{link.label}</span>
            <span className="ml-auto truncate text-sm text-neutral-400">{link.value}</span>
          </a>
        ))}
      </div>
      <div className="flex justify-end border-t border-white/10 px-6 py-3">
        <button type="button" onClick={onClose} className="rounded-lg border border-white/10 bg-white/5 px-3 py-1.5 text-sm hover:bg-white/10">
          {kt('contactClose')}
        </button>
      </div>
    </Modal>
  );
}
